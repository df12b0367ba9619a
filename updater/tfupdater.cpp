#include "tfupdater.h"

#include "processcloser.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QProgressBar>
#include <QScreen>
#include <QTemporaryFile>
#include <QTimer>

namespace {
constexpr int clientWidth = 479;
constexpr int clientHeight = 80;

const QString stage1Running = QStringLiteral("Güncelleştirme bilgisi alınıyor");
const QString stage1Final = QStringLiteral("Güncelleştirme bilgisi alındı");
const QString stage2Running = QStringLiteral("Açık oturumlar denetleniyor");
const QString stage2Final = QStringLiteral("Açık oturumlar sonlandırıldı");
const QString stage3Running = QStringLiteral("Dosya izinleri denetleniyor");
const QString stage3Final = QStringLiteral("Dosya izinleri Denetlendi");
const QString stage4Running = QStringLiteral("Güncelleştirme indiriliyor");
const QString stage4Final = QStringLiteral("İndirme Tamamlandı");
const QString stage4Failed = QStringLiteral("Güncelleştirme kurulamadı");
} // namespace

TFUpdater::Services TFUpdater::defaultServices()
{
    Services services;
    services.showMessage = [](const QString& title, const QString& text) {
        QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Ok);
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
    : QWidget(parent,
              Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint),
      m_arguments(arguments), m_settings(settings), m_services(std::move(services)),
      m_backup(arguments.programPath(), arguments.backupPath())
{
    setObjectName(QStringLiteral("TFUpdater"));
    setFixedSize(clientWidth, clientHeight);
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(11);
    setFont(font);

    guncellemebilgi = addLine(0);
    guncellemebilgi->setObjectName(QStringLiteral("guncellemebilgi"));
    AcikOturum = addLine(15);
    AcikOturum->setObjectName(QStringLiteral("AcikOturum"));
    IzinKontrol = addLine(29);
    IzinKontrol->setObjectName(QStringLiteral("IzinKontrol"));
    Indir = addLine(44);
    Indir->setObjectName(QStringLiteral("Indir"));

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
}

TFUpdater::~TFUpdater()
{
    m_downloadThread.quit();
    m_downloadThread.wait();
}

QLabel* TFUpdater::addLine(int y)
{
    auto* line = new QLabel(this);
    line->setGeometry(2, y, clientWidth - 4, 14);
    return line;
}

QTimer* TFUpdater::addTimer(int intervalMs, void (TFUpdater::*tick)())
{
    auto* timer = new QTimer(this);
    timer->setInterval(intervalMs);
    connect(timer, &QTimer::timeout, this, tick);
    return timer;
}

void TFUpdater::animate(QLabel* line, const QString& runningText)
{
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
    Timer1->stop();
    showFinal(guncellemebilgi, stage1Final, finalColor());
    m_dots.clear();
    Timer3->start();
    Timer4->start();
}

void TFUpdater::Timer4Timer()
{
    Timer3->stop();
    Timer4->stop();
    m_dots.clear();
    try {
        ProcessCloser().closeRunningCopies(m_arguments.programName());
    } catch (...) {
        // The remaining passes are skipped; the stage ends all the same.
    }
    showFinal(AcikOturum, stage2Final, finalColor());
    Timer5->start();
    Timer6->start();
}

void TFUpdater::Timer6Timer()
{
    Timer5->stop();
    Timer6->stop();
    // The dots are left as they are: line 4 carries on from line 3's count.
    try {
        if (!folderIsWritable())
            return endWithStageError();
        // An older backup in the way does not stop the update (see BackupMover).
        m_backup.moveAside();
        showFinal(IzinKontrol, stage3Final, finalColor());
        Timer7->start();
        startDownload();
    } catch (...) {
        endWithStageError();
    }
}

bool TFUpdater::folderIsWritable() const
{
    QTemporaryFile probe(m_arguments.folder() + QStringLiteral(".update-probe.XXXXXX"));
    return probe.open();
}

void TFUpdater::startDownload()
{
    DownloadWorker::Job job;
    job.url = m_arguments.downloadUrl();
    job.programPath = m_arguments.programPath();
    job.publicKey = m_settings.publicKey();
    job.maximumBytes = m_settings.maximumDownloadBytes();

    auto* worker = new DownloadWorker(job);
    worker->moveToThread(&m_downloadThread);
    connect(&m_downloadThread, &QThread::started, worker, &DownloadWorker::start);
    connect(&m_downloadThread, &QThread::finished, worker, &QObject::deleteLater);
    // The worker lives on the download thread, so these arrive queued on the GUI thread.
    connect(worker, &DownloadWorker::progressChanged, this, &TFUpdater::onProgressChanged);
    connect(worker, &DownloadWorker::transferCompleted, this, &TFUpdater::onTransferCompleted);
    connect(worker, &DownloadWorker::finished, this, &TFUpdater::onDownloadFinished);
    m_downloadThread.start();
}

void TFUpdater::onProgressChanged(int percent)
{
    ProgressBar1->setValue(percent);
}

void TFUpdater::onTransferCompleted()
{
    Timer7->stop();
    showFinal(Indir, stage4Final, finalColor());
}

void TFUpdater::onDownloadFinished(DownloadWorker::Outcome outcome, const QString& detail)
{
    m_downloadThread.quit();
    m_downloadThread.wait();

    if (outcome != DownloadWorker::Outcome::Installed)
        return endAfterFailure(failureText(outcome), detail);

    if (!m_services.startProgram(m_arguments.programPath())) {
        m_services.showMessage(m_arguments.title(),
                               QStringLiteral("Güncelleştirme kuruldu, ancak program başlatılamadı. Lütfen "
                                              "programı yeniden çalıştırınız; sorun sürerse %1 yetkilisi "
                                              "ile iletişime geçiniz.")
                                   .arg(m_arguments.distributorName()));
    }
    end();
}

QString TFUpdater::failureText(DownloadWorker::Outcome outcome) const
{
    switch (outcome) {
    case DownloadWorker::Outcome::KeyMissing:
        return QStringLiteral("Güncelleştirmenin imzası denetlenemedi, çünkü güncelleme programının ayar "
                              "dosyasında (%1) imza anahtarı tanımlı değil. Güncelleştirme kurulmadı.")
            .arg(UpdaterSettings::fileName());
    case DownloadWorker::Outcome::SignatureMissing:
        return QStringLiteral("Güncelleştirmenin imza dosyası alınamadı. Güncelleştirme kurulmadı.");
    case DownloadWorker::Outcome::DownloadFailed:
        return QStringLiteral("Güncelleştirme indirilemedi.");
    case DownloadWorker::Outcome::SignatureInvalid:
        return QStringLiteral("İndirilen dosyanın imzası geçersiz. Dosya kurulmadı ve çalıştırılmadı.");
    case DownloadWorker::Outcome::WriteFailed:
        return QStringLiteral("Yeni sürüm diske yazılamadı. Güncelleştirme kurulmadı.");
    case DownloadWorker::Outcome::Installed:
        break;
    }
    return {};
}

void TFUpdater::endAfterFailure(const QString& reason, const QString& detail)
{
    Timer7->stop();
    showFinal(Indir, stage4Failed, failureColor());

    const bool programInPlace = m_backup.restore();
    QString text = reason + QLatin1Char(' ');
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
    m_backup.restore();
    m_services.showMessage(
        m_arguments.title(),
        m_arguments.distributorName() +
            QStringLiteral(" programı açık veya yönetici haklarına sahip değil. Lütfen B2B "
                           "uygulamasını yönetici olarak çalıştırınız."));
    end();
}

void TFUpdater::end()
{
    m_ending = true;
    m_services.quit();
}

void TFUpdater::closeEvent(QCloseEvent* event)
{
    // The dealer cannot stop an update half way; only the updater itself ends it.
    if (m_ending)
        event->accept();
    else
        event->ignore();
}
