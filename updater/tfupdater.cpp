#include "tfupdater.h"

#include "downloadworker.h"
#include "installedprogramentry.h"
#include "installer.h"
#include "processcloser.h"
#include "releasecheck.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

namespace {
constexpr int clientWidth = 479;
constexpr int clientHeight = 80;
constexpr int buttonWidth = 75;

const QString stage1Running = QStringLiteral("Güncelleştirme bilgisi alınıyor");
const QString stage1Final = QStringLiteral("Güncelleştirme bilgisi alındı");
const QString stage2Running = QStringLiteral("Açık oturumlar denetleniyor");
const QString stage2Final = QStringLiteral("Açık oturumlar sonlandırıldı");
const QString stage3Running = QStringLiteral("Dosya izinleri denetleniyor");
const QString stage3Final = QStringLiteral("Dosya izinleri Denetlendi");
const QString stage4Running = QStringLiteral("Güncelleştirme indiriliyor");
const QString stage4Final = QStringLiteral("İndirme Tamamlandı");
const QString stageFailed = QStringLiteral("Güncelleştirme kurulamadı");
} // namespace

TFUpdater::Services TFUpdater::defaultServices()
{
    Services services;
    services.showMessage = [](const QString& title, const QString& text) {
        QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Ok);
        // Qt's own button text is English; the client's boxes say "Tamam".
        box.button(QMessageBox::Ok)->setText(QStringLiteral("Tamam"));
        box.exec();
    };
    services.startProgram = [](const QString& programPath) {
        return QProcess::startDetached(programPath, QStringList());
    };
    services.quit = [] { QCoreApplication::quit(); };
    return services;
}

QColor TFUpdater::finalColor()
{
    return QColor(0, 128, 0);
}

QColor TFUpdater::failureColor()
{
    return QColor(192, 0, 0);
}

TFUpdater::TFUpdater(const UpdateArguments& arguments, const UpdaterSettings& settings, Services services,
                     QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      m_arguments(arguments), m_settings(settings), m_services(std::move(services)),
      m_backup(arguments.programPath(), arguments.backupPath())
{
    setObjectName(QStringLiteral("TFUpdater"));
    setFixedSize(clientWidth, clientHeight);
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(11);
    setFont(font);

    // Top to bottom in the order the stages run: the download comes before anything is closed.
    guncellemebilgi = addLine(0);
    guncellemebilgi->setObjectName(QStringLiteral("guncellemebilgi"));
    Indir = addLine(15);
    Indir->setObjectName(QStringLiteral("Indir"));
    AcikOturum = addLine(29);
    AcikOturum->setObjectName(QStringLiteral("AcikOturum"));
    IzinKontrol = addLine(44);
    IzinKontrol->setObjectName(QStringLiteral("IzinKontrol"));

    IptalButton = new QPushButton(QStringLiteral("İptal"), this);
    IptalButton->setObjectName(QStringLiteral("IptalButton"));
    IptalButton->setGeometry(clientWidth - buttonWidth - 2, 2, buttonWidth, 24);
    connect(IptalButton, &QPushButton::clicked, this, &TFUpdater::IptalClick);

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setGeometry(0, 63, clientWidth, 17);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);

    const int animation = m_settings.animationIntervalMs();
    const int stage = m_settings.stageIntervalMs();
    Timer1 = addTimer(animation, &TFUpdater::Timer1Timer);
    Timer2 = addTimer(stage, &TFUpdater::Timer2Timer);
    Timer3 = addTimer(animation, &TFUpdater::Timer3Timer);
    Timer4 = addTimer(stage, &TFUpdater::Timer4Timer);
    Timer5 = addTimer(animation, &TFUpdater::Timer5Timer);
    Timer6 = addTimer(stage, &TFUpdater::Timer6Timer);
    Timer7 = addTimer(animation, &TFUpdater::Timer7Timer);

    setWindowTitle(m_arguments.title());
    QGuiApplication::setApplicationDisplayName(m_arguments.title());
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    Timer1->start();
    Timer2->start();
    startReleaseCheck();
}

TFUpdater::~TFUpdater()
{
    stopWork();
    // A download not installed (the updater ended some other way) is not left behind.
    if (!m_downloadedFile.isEmpty())
        QFile::remove(m_downloadedFile);
}

QLabel* TFUpdater::addLine(int y)
{
    auto* line = new QLabel(this);
    line->setGeometry(2, y, clientWidth - buttonWidth - 8, 14);
    return line;
}

// The timers repeat, so the handlers that end a stage stop their own. The constructor starts two
// of the seven; the rest wait for their stage.
QTimer* TFUpdater::addTimer(int intervalMs, void (TFUpdater::*tick)())
{
    auto* timer = new QTimer(this);
    timer->setInterval(intervalMs);
    connect(timer, &QTimer::timeout, this, tick);
    return timer;
}

void TFUpdater::animate(QLabel* line, const QString& runningText)
{
    // Shows one, two and three dots, then one again: the string is emptied after the third dot is
    // on the label.
    m_dots += QLatin1Char('.');
    line->setText(runningText + m_dots);
    if (m_dots.size() == 3)
        m_dots.clear();
}

void TFUpdater::showFinal(QLabel* line, const QString& text, const QColor& color)
{
    line->setText(text + finalMark());
    QPalette palette = line->palette();
    palette.setColor(QPalette::WindowText, color);
    line->setPalette(palette);
}

void TFUpdater::Timer1Timer()
{
    animate(guncellemebilgi, stage1Running);
}

void TFUpdater::Timer3Timer()
{
    animate(AcikOturum, stage2Running);
}

void TFUpdater::Timer5Timer()
{
    animate(IzinKontrol, stage3Running);
}

void TFUpdater::Timer7Timer()
{
    animate(Indir, stage4Running);
}

void TFUpdater::Timer2Timer()
{
    Timer2->stop();
    m_stageOneTimeUp = true;
    endStageOneWhenChecked();
}

void TFUpdater::startReleaseCheck()
{
    ReleaseCheck::Job job;
    job.url = m_arguments.programFileUrl();
    job.folder = m_arguments.folder();
    job.programName = m_arguments.programName();
    job.publicKey = m_settings.publicKey();
    job.installedRelease = m_settings.installedRelease();
    job.codeSigningCertificates = m_settings.codeSigningCertificates();
    job.maximumBytes = m_settings.maximumDownloadBytes();
    job.deadlineMs = m_settings.informationDeadlineMs();
    job.stallMs = m_settings.stallTimeoutMs();

    auto* check = new ReleaseCheck(job);
    check->moveToThread(&m_downloadThread);
    connect(&m_downloadThread, &QThread::finished, check, &QObject::deleteLater);
    // The check lives on the download thread, so its report arrives queued on the GUI thread.
    connect(check, &ReleaseCheck::finished, this, &TFUpdater::onReleaseChecked);
    QMetaObject::invokeMethod(check, &ReleaseCheck::start, Qt::QueuedConnection);
    m_downloadThread.start();
}

void TFUpdater::onReleaseChecked(UpdateOutcome outcome, const QString& detail,
                                 const ReleaseManifest& manifest)
{
    // A failure does not wait for the stage's time. endAfterFailure() stops Timer2, so the stage
    // cannot go on later.
    if (outcome != UpdateOutcome::Verified)
        return endAfterFailure(guncellemebilgi, outcome, detail);
    // A value in m_manifest is the sign that the check has passed; endStageOneWhenChecked() and
    // startDownload() rely on it.
    m_manifest = manifest;
    endStageOneWhenChecked();
}

void TFUpdater::endStageOneWhenChecked()
{
    // A slow release server keeps line 1 animating beyond its five seconds.
    if (!m_stageOneTimeUp || !m_manifest)
        return;
    Timer1->stop();
    showFinal(guncellemebilgi, stage1Final, finalColor());
    m_dots.clear();
    Timer7->start();
    startDownload();
}

void TFUpdater::startDownload()
{
    DownloadWorker::Job job;
    job.url = m_arguments.programFileUrl();
    job.programPath = m_arguments.programPath();
    job.manifest = *m_manifest;
    job.codeSigningCertificates = m_settings.codeSigningCertificates();
    job.deadlineMs = m_settings.downloadDeadlineMs();
    job.stallMs = m_settings.stallTimeoutMs();

    auto* worker = new DownloadWorker(job);
    worker->moveToThread(&m_downloadThread);
    connect(&m_downloadThread, &QThread::finished, worker, &QObject::deleteLater);
    // The worker lives on the download thread, so these arrive queued on the GUI thread.
    connect(worker, &DownloadWorker::progressChanged, this, &TFUpdater::onProgressChanged);
    connect(worker, &DownloadWorker::transferCompleted, this, &TFUpdater::onTransferCompleted);
    connect(worker, &DownloadWorker::finished, this, &TFUpdater::onDownloadFinished);
    QMetaObject::invokeMethod(worker, &DownloadWorker::start, Qt::QueuedConnection);
}

void TFUpdater::onProgressChanged(int percent)
{
    ProgressBar1->setValue(percent);
}

// The transfer is over, but the outcome stays open until onDownloadFinished(); a failure there
// overwrites this line.
void TFUpdater::onTransferCompleted()
{
    Timer7->stop();
    showFinal(Indir, stage4Final, finalColor());
}

void TFUpdater::onDownloadFinished(UpdateOutcome outcome, const QString& detail,
                                   const QString& downloadedFile)
{
    m_downloadedFile = downloadedFile;
    stopWork();
    if (m_ending)
        return;
    if (outcome != UpdateOutcome::Downloaded)
        return endAfterFailure(Indir, outcome, detail);
    m_dots.clear();
    Timer3->start();
    Timer4->start();
}

void TFUpdater::Timer4Timer()
{
    Timer4->stop();
    // The passes over the process table take a while: they run beside the window, which goes
    // on answering (and animating line 2) until they are done.
    m_closingThread.reset(QThread::create([program = m_arguments.programPath()] {
        try {
            ProcessCloser().closeRunningCopies(program);
        } catch (...) {
            // The remaining passes are skipped; the stage ends all the same.
        }
    }));
    connect(m_closingThread.get(), &QThread::finished, this, &TFUpdater::onCopiesClosed);
    m_closingThread->start();
}

void TFUpdater::onCopiesClosed()
{
    if (m_ending)
        return;
    Timer3->stop();
    m_dots.clear();
    showFinal(AcikOturum, stage2Final, finalColor());
    Timer5->start();
    Timer6->start();
}

void TFUpdater::Timer6Timer()
{
    Timer5->stop();
    Timer6->stop();
    try {
        if (!ReleaseCheck::folderTakesFiles(m_arguments.folder()))
            return endWithStageError();
        // An older backup in the way does not stop the update (see BackupMover).
        m_backup.moveAside();
        Installer installer(m_arguments.programPath());
        if (!installer.install(m_downloadedFile))
            return endAfterFailure(IzinKontrol, UpdateOutcome::WriteFailed, installer.errorString());
        m_downloadedFile.clear();
    } catch (...) {
        return endWithStageError();
    }
    showFinal(IzinKontrol, stage3Final, finalColor());
    IptalButton->setEnabled(false);

    // From now on this release is the one to beat, so that it cannot be offered again. Should
    // the file refuse the number, the release is installed all the same and the next update
    // is compared with the older number.
    UpdaterSettings::recordInstalledRelease(m_arguments.folder(), m_manifest->release());
    // The list of installed programs shows the release that now runs, not the installer's.
    InstalledProgramEntry::raiseRelease(QString::fromLatin1(InstalledProgramEntry::installerKey),
                                        m_arguments.folder(), m_manifest->release());
    if (!m_services.startProgram(m_arguments.programPath())) {
        m_services.showMessage(m_arguments.title(),
                               QStringLiteral("Güncelleştirme kuruldu, ancak program başlatılamadı. Lütfen "
                                              "programı yeniden çalıştırınız; sorun sürerse %1 yetkilisi "
                                              "ile iletişime geçiniz.")
                                   .arg(m_arguments.distributorName()));
    }
    end();
}

void TFUpdater::stopTimers()
{
    for (QTimer* timer : {Timer1, Timer2, Timer3, Timer4, Timer5, Timer6, Timer7})
        timer->stop();
}

void TFUpdater::stopWork()
{
    // The worker and its transfer go with the thread's end; a download in progress takes its
    // partial file with it.
    m_downloadThread.quit();
    m_downloadThread.wait();
    if (m_closingThread)
        m_closingThread->wait();
}

bool TFUpdater::undo()
{
    stopTimers();
    stopWork();
    if (!m_downloadedFile.isEmpty()) {
        QFile::remove(m_downloadedFile);
        m_downloadedFile.clear();
    }
    // Before the backup was made the program file is simply where it was.
    return m_backup.restore() || QFileInfo(m_arguments.programPath()).isFile();
}

void TFUpdater::endAfterFailure(QLabel* line, UpdateOutcome outcome, const QString& detail)
{
    const bool programInPlace = undo();
    showFinal(line, stageFailed, failureColor());

    QString text = updateFailureText(outcome) + QStringLiteral(" Güncelleştirme kurulmadı. ");
    text += programInPlace
                ? QStringLiteral("Kullanmakta olduğunuz sürüm yeniden başlatılacak.")
                : QStringLiteral("Bilgisayarınızda çalıştırılabilecek program dosyası bulunamadı.");
    text += QStringLiteral(" Lütfen %1 yetkilisi ile iletişime geçiniz.").arg(m_arguments.distributorName());
    if (!detail.isEmpty())
        text += QStringLiteral("\n\nAyrıntı: ") + detail;
    m_services.showMessage(m_arguments.title(), text);

    if (programInPlace)
        m_services.startProgram(m_arguments.programPath());
    end();
}

void TFUpdater::endWithStageError()
{
    undo();
    m_services.showMessage(
        m_arguments.title(),
        m_arguments.distributorName() +
            QStringLiteral(" programı açık veya yönetici haklarına sahip değil. Lütfen B2B "
                           "uygulamasını yönetici olarak çalıştırınız."));
    end();
}

void TFUpdater::IptalClick()
{
    if (m_ending || !IptalButton->isEnabled())
        return;
    // The dealer asked for it: no box, the program as it was comes back.
    if (undo())
        m_services.startProgram(m_arguments.programPath());
    end();
}

void TFUpdater::end()
{
    m_ending = true;
    IptalButton->setEnabled(false);
    m_services.quit();
}

void TFUpdater::closeEvent(QCloseEvent* event)
{
    // Closing the window is the dealer's cancel; once the new file is in place the updater
    // only has to start it.
    if (!m_ending)
        IptalClick();
    if (m_ending)
        event->accept();
    else
        event->ignore();
}
