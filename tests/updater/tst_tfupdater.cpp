#include "loopbackhttpserver.h"
#include "tfupdater.h"
#include "updatertestsupport.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUuid>

// The window in this process, with the message box, the program start and the end of the
// application replaced by recorders.
class TFUpdaterTest : public QObject
{
    Q_OBJECT

private:
    struct Recorder
    {
        QStringList messages;
        QStringList started;
        int quits = 0;
    };

    // Settings as the distributor's setup writes them: its key, release 2.72 installed.
    UpdaterSettings settings() const
    {
        // These settings exist in memory only, and no Update.ini is written to the folder. A
        // release that load() later finds there was therefore recorded by the window.
        UpdaterSettings settings;
        settings.setPublicKey(m_keys.publicKey);
        settings.setInstalledRelease(ReleaseNumber::parse(QStringLiteral("2.72")));
        return settings;
    }

    std::unique_ptr<TFUpdater> makeWindow(const QString& folder, const QUrl& url)
    {
        return makeWindow(folder, url, settings());
    }

    std::unique_ptr<TFUpdater> makeWindow(const QString& folder, const QUrl& url,
                                          const UpdaterSettings& settings)
    {
        // The first two arguments appear in the window title and in the messages. The address is
        // not judged here: the ftp row below expects the window itself to refuse it, so it has to
        // pass this parsing.
        const auto arguments =
            UpdateArguments::parse({"Velmora", "Ruv", m_programName, url.toString()}, folder, "Update");
        if (!arguments)
            return nullptr;
        TFUpdater::Services services;
        // The services capture this test object. That holds because each window is a local of a
        // test function and is gone before the object is.
        services.showMessage = [this](const QString&, const QString& text) { m_recorder.messages << text; };
        services.startProgram = [this](const QString& path) {
            // Reports success without running anything. The recorded path tells which program
            // would have been started.
            m_recorder.started << path;
            return true;
        };
        services.quit = [this] { ++m_recorder.quits; };
        return std::make_unique<TFUpdater>(*arguments, settings, services);
    }

    static QColor textColor(QLabel* line)
    {
        // A label that was never shown may not have its final style yet, so its palette is read
        // only after polishing.
        line->ensurePolished();
        return line->palette().color(line->foregroundRole());
    }

    // Ends stage 1 by its timer handler; the download follows as soon as the release check has
    // passed. True when the download was verified and the copies may be closed.
    static bool runUntilTheDownloadIsVerified(TFUpdater& window, const Recorder& recorder)
    {
        window.Timer2Timer();
        return QTest::qWaitFor([&] { return window.Timer4->isActive() || recorder.quits > 0; }, 20000) &&
               window.Timer4->isActive();
    }

    // Closes the running copies (on their own thread) and waits for stage 3's timer.
    static bool closeCopies(TFUpdater& window)
    {
        window.Timer4Timer();
        return QTest::qWaitFor([&] { return window.Timer6->isActive(); }, 20000);
    }

    void publish(const QByteArray& file, const QString& release = QStringLiteral("2.73"))
    {
        // Serves the file at the program's path, and its manifest and signature at the same path
        // with .manifest and .sig added. Tests replace single answers afterwards, so they have to
        // publish first.
        m_keys.publish(*m_server, "/" + m_programName, m_programName, release, file);
    }

    QUrl releaseUrl() const { return m_server->url("/" + m_programName); }

    QString programPath() const { return m_folder->filePath(m_programName); }

    Recorder m_recorder;
    QString m_programName;
    // Made anew by init() together with the server. Assigning the new folder deletes the previous
    // one from disk, so no file of one row reaches the next.
    std::unique_ptr<QTemporaryDir> m_folder;
    TestKeys m_keys;
    std::unique_ptr<LoopbackHttpServer> m_server;

private slots:
    void initTestCase() { m_keys = TestKeys::make(); }

    void init()
    {
        m_recorder = {};
        // Unique, so that the stage that closes running copies can find none of ours.
        m_programName = "B2BClient-" + QUuid::createUuid().toString(QUuid::Id128);
        m_folder = std::make_unique<QTemporaryDir>();
        // The content tells the programs apart later: OLD is the one in place, NEW the one
        // published.
        QVERIFY(writeAll(m_folder->filePath(m_programName), "OLD"));
        m_server = std::make_unique<LoopbackHttpServer>();
        QVERIFY(m_server->listen());
    }

    // The updater's boxes speak as the client's do: "Tamam", not Qt's "OK".
    void messageBoxSaysTamam()
    {
        QStringList buttons;
        QTimer::singleShot(0, [&buttons] {
            for (QWidget* window : QApplication::topLevelWidgets()) {
                if (auto* box = qobject_cast<QMessageBox*>(window); box && box->isVisible()) {
                    for (QAbstractButton* button : box->buttons())
                        buttons << button->text();
                    box->done(0);
                }
            }
        });
        TFUpdater::defaultServices().showMessage(QStringLiteral("Velmora Ruv B2B Güncellemesi"),
                                                 QStringLiteral("Güncelleştirme indirilemedi."));
        QCOMPARE(buttons, QStringList{QStringLiteral("Tamam")});
    }

    void startsWithTitleLinesAndTheFirstTwoTimers()
    {
        publish("NEW");
        auto window = makeWindow(m_folder->path(), releaseUrl());
        QCOMPARE(window->windowTitle(), QStringLiteral("Velmora Ruv B2B Güncellemesi"));
        QCOMPARE(QGuiApplication::applicationDisplayName(), window->windowTitle());
        QCOMPARE(window->size(), QSize(479, 80));
        QVERIFY(!(window->windowFlags() & Qt::WindowMinMaxButtonsHint));
        QCOMPARE(window->ProgressBar1->geometry(), QRect(0, 63, 479, 17));
        QCOMPARE(window->ProgressBar1->value(), 0);
        // The lines in the order the stages run: the download before anything is closed.
        QCOMPARE(window->guncellemebilgi->y(), 0);
        QCOMPARE(window->Indir->y(), 15);
        QCOMPARE(window->AcikOturum->y(), 29);
        QCOMPARE(window->IzinKontrol->y(), 44);
        QCOMPARE(window->IptalButton->text(), QStringLiteral("İptal"));
        QVERIFY(window->IptalButton->isEnabled());

        const QList<QTimer*> timers{window->Timer1, window->Timer2, window->Timer3, window->Timer4,
                                    window->Timer5, window->Timer6, window->Timer7};
        const QList<int> intervals{300, 5000, 300, 5000, 300, 5000, 300};
        for (int i = 0; i < timers.size(); ++i) {
            QCOMPARE(timers.at(i)->interval(), intervals.at(i));
            QCOMPARE(timers.at(i)->isActive(), i < 2);
        }
    }

    // One, two, three dots and one again; the dots are shared, so line 4 goes on from line 3.
    void stagesAnimateWithSharedDotsAndEndGreen()
    {
        publish("NEW");
        auto window = makeWindow(m_folder->path(), releaseUrl());
        const QString running = QStringLiteral("Güncelleştirme bilgisi alınıyor");
        for (const char* dots : {".", "..", "...", "."}) {
            window->Timer1Timer();
            QCOMPARE(window->guncellemebilgi->text(), running + dots);
        }

        // Stage 1 ends into the download (line 2), which goes on from the dots line 1 left.
        window->Timer2Timer();
        QTRY_COMPARE_WITH_TIMEOUT(window->guncellemebilgi->text(),
                                  QStringLiteral("Güncelleştirme bilgisi alındı ◄"), 20000);
        QCOMPARE(textColor(window->guncellemebilgi), QColor(0, 128, 0));
        QVERIFY(!window->Timer1->isActive() && !window->Timer2->isActive());
        QTRY_COMPARE_WITH_TIMEOUT(window->Indir->text(), QStringLiteral("İndirme Tamamlandı ◄"), 20000);
        QCOMPARE(textColor(window->Indir), QColor(0, 128, 0));
        QVERIFY(!window->Timer7->isActive());
        QTRY_VERIFY_WITH_TIMEOUT(window->Timer3->isActive() && window->Timer4->isActive(), 20000);
        QCOMPARE(readAll(programPath()), QByteArray("OLD"));
        window->Timer3Timer();
        QCOMPARE(window->AcikOturum->text(), QStringLiteral("Açık oturumlar denetleniyor."));

        QVERIFY(closeCopies(*window));
        QCOMPARE(window->AcikOturum->text(), QStringLiteral("Açık oturumlar sonlandırıldı ◄"));
        QVERIFY(window->Timer5->isActive());
        window->Timer5Timer();
        QCOMPARE(window->IzinKontrol->text(), QStringLiteral("Dosya izinleri denetleniyor."));

        window->Timer6Timer();
        QCOMPARE(window->IzinKontrol->text(), QStringLiteral("Dosya izinleri Denetlendi ◄"));
        QCOMPARE(textColor(window->IzinKontrol), QColor(0, 128, 0));
        QCOMPARE(m_recorder.quits, 1);
    }

    // A release server that answers slowly keeps stage 1 going past its five seconds: stage 2
    // must not close anything before the release is known to be good.
    void stageOneWaitsForTheReleaseCheck()
    {
        publish("NEW");
        // The same text as the published manifest, so the published signature still fits it and
        // only the timing differs.
        LoopbackHttpServer::Answer slow{200, TestKeys::manifestOf(m_programName, "2.73", "NEW")};
        slow.holdAfter = 0;
        m_server->setAnswer("/" + m_programName + ".manifest", slow);
        // Connected before the window exists, so the signal cannot be missed.
        QSignalSpy held(m_server.get(), &LoopbackHttpServer::held);
        auto window = makeWindow(m_folder->path(), releaseUrl());
        // Goes on only once the server is holding the manifest back. Otherwise the release check
        // might not have got that far when the five seconds are declared over.
        QTRY_COMPARE_WITH_TIMEOUT(held.size(), 1, 20000);

        window->Timer2Timer();
        // Runs the event loop for a while, so that a stage 2 started too early would have the
        // chance to show itself.
        QTest::qWait(200);
        QVERIFY(window->Timer1->isActive());
        QVERIFY(!window->Timer3->isActive() && !window->Timer4->isActive());
        QVERIFY(window->AcikOturum->text().isEmpty());

        // Timer2Timer is not called again: the late answer has to end stage 1 by itself.
        m_server->resume();
        QTRY_VERIFY_WITH_TIMEOUT(window->Timer4->isActive(), 20000);
        QVERIFY(!window->Timer1->isActive());
        QCOMPARE(window->guncellemebilgi->text(), QStringLiteral("Güncelleştirme bilgisi alındı ◄"));
    }

    // A release the updater would refuse is found in stage 1: stage 2 never runs, nothing is
    // closed or moved, the dealer reads why in Turkish and the client is started again.
    void refusedReleaseClosesNothing_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("message");

        QTest::newRow("no public key in Update.ini")
            << "no key"
            << "Güncelleştirmenin imzası denetlenemedi, çünkü güncelleme programının ayar dosyasında "
               "(Update.ini) imza anahtarı tanımlı değil.";
        QTest::newRow("no installed release in Update.ini")
            << "no installed"
            << "Güncelleme programının ayar dosyasında (Update.ini) kurulu sürüm tanımlı değil, bu yüzden "
               "yeni sürüm denetlenemedi.";
        QTest::newRow("address of no web server") << "bad address"
                                                  << "Güncelleştirme adresi geçersiz.";
        QTest::newRow("manifest missing") << "no manifest"
                                          << "Güncelleştirme bilgisi alınamadı.";
        QTest::newRow("signature file missing") << "no signature"
                                                << "Güncelleştirmenin imza dosyası alınamadı.";
        QTest::newRow("older signed release replayed")
            << "older"
            << "Sunucudaki sürüm, kurulu sürümden yeni değil; eski bir sürüm kurulmaz.";
    }

    void refusedReleaseClosesNothing()
    {
        QFETCH(QString, change);
        QFETCH(QString, message);

        publish("NEW", change == "older" ? QStringLiteral("2.71") : QStringLiteral("2.73"));
        UpdaterSettings changed = settings();
        QUrl url = releaseUrl();
        if (change == "no key")
            changed.setPublicKey({});
        else if (change == "no installed")
            changed.setInstalledRelease(std::nullopt);
        else if (change == "bad address")
            url = QUrl(QStringLiteral("ftp://127.0.0.1/") + m_programName);
        else if (change == "no signature")
            m_server->setAnswer("/" + m_programName + ".sig", {404, "not found"});
        else if (change == "no manifest")
            m_server->setAnswer("/" + m_programName + ".manifest", {404, "not found"});
        auto window = makeWindow(m_folder->path(), url, changed);

        QTRY_COMPARE_WITH_TIMEOUT(m_recorder.quits, 1, 20000);
        QCOMPARE(m_recorder.messages.size(), 1);
        const QString text = m_recorder.messages.first();
        QVERIFY2(text.startsWith(message +
                                 " Güncelleştirme kurulmadı. Kullanmakta olduğunuz sürüm yeniden "
                                 "başlatılacak. Lütfen Velmora Ruv yetkilisi ile iletişime geçiniz."),
                 qPrintable(text));
        QCOMPARE(m_recorder.started, QStringList{programPath()});
        QCOMPARE(window->guncellemebilgi->text(), QStringLiteral("Güncelleştirme kurulamadı ◄"));
        QCOMPARE(textColor(window->guncellemebilgi), TFUpdater::failureColor());
        for (QTimer* timer : {window->Timer1, window->Timer2, window->Timer3, window->Timer4})
            QVERIFY(!timer->isActive());
        QVERIFY(window->AcikOturum->text().isEmpty());
        QCOMPARE(folderEntries(m_folder->path()), QStringList{m_programName});
        QCOMPARE(readAll(programPath()), QByteArray("OLD"));
    }

    // A failed download is found before anything is closed or moved: the dealer reads the true
    // reason in Turkish, the folder is as it was and the old program is started again.
    void failedDownloadStartsTheProgramInPlace_data()
    {
        QTest::addColumn<LoopbackHttpServer::Answer>("served");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("detail");

        QTest::newRow("download fails")
            << LoopbackHttpServer::Answer{404, "not found"} << QStringLiteral("Güncelleştirme indirilemedi.")
            << QStringLiteral("sunucu HTTP 404 yanıtı verdi");
        QTest::newRow("another file than the signed one")
            << LoopbackHttpServer::Answer{200, "NEX"} << QStringLiteral("İndirilen dosyanın imzası geçersiz.")
            << QString();
        QTest::newRow("larger than announced")
            << LoopbackHttpServer::Answer{200, "NEWER"}
            << QStringLiteral("İndirilen dosya, güncelleştirme bilgisinde bildirilen boyuttan büyük.")
            << QStringLiteral("güncelleştirme bilgisindeki boyut 3 bayt");
    }

    void failedDownloadStartsTheProgramInPlace()
    {
        QFETCH(LoopbackHttpServer::Answer, served);
        QFETCH(QString, message);
        QFETCH(QString, detail);

        publish("NEW");
        m_server->setAnswer("/" + m_programName, served);
        auto window = makeWindow(m_folder->path(), releaseUrl());
        QVERIFY(!runUntilTheDownloadIsVerified(*window, m_recorder));

        QCOMPARE(m_recorder.quits, 1);
        QCOMPARE(m_recorder.messages.size(), 1);
        const QString text = m_recorder.messages.first();
        QVERIFY2(text.startsWith(message), qPrintable(text));
        QVERIFY(text.contains("Kullanmakta olduğunuz sürüm yeniden başlatılacak."));
        QVERIFY2(detail.isEmpty() ? !text.contains("Ayrıntı") : text.contains("\n\nAyrıntı: " + detail),
                 qPrintable(text));
        QCOMPARE(m_recorder.started, QStringList{programPath()});
        QVERIFY(window->AcikOturum->text().isEmpty());
        QCOMPARE(folderEntries(m_folder->path()), QStringList{m_programName});
        QCOMPARE(readAll(programPath()), QByteArray("OLD"));
        for (QTimer* timer : {window->Timer3, window->Timer4, window->Timer7})
            QVERIFY(!timer->isActive());
        QCOMPARE(window->Indir->text(), QStringLiteral("Güncelleştirme kurulamadı ◄"));
        QCOMPARE(UpdaterSettings::load(m_folder->path()).installedRelease().has_value(), false);
    }

    void successfulUpdateStartsTheNewProgramAndRaisesTheInstalledRelease()
    {
        publish("NEW");
        auto window = makeWindow(m_folder->path(), releaseUrl());
        QVERIFY(runUntilTheDownloadIsVerified(*window, m_recorder));
        QVERIFY(closeCopies(*window));
        window->Timer6Timer();

        QCOMPARE(m_recorder.quits, 1);
        QVERIFY(m_recorder.messages.isEmpty());
        QCOMPARE(m_recorder.started, QStringList{programPath()});
        QCOMPARE(readAll(programPath()), QByteArray("NEW"));
        QCOMPARE(readAll(programPath() + ".dat"), QByteArray("OLD"));
        QCOMPARE(folderEntries(m_folder->path()),
                 (QStringList{m_programName, m_programName + ".dat", "Update.ini"}));
        QCOMPARE(window->Indir->text(), QStringLiteral("İndirme Tamamlandı ◄"));
        QCOMPARE(window->ProgressBar1->value(), 100);
        QVERIFY(!window->IptalButton->isEnabled());
        // The same release offered again is now a replay.
        QCOMPARE(UpdaterSettings::load(m_folder->path()).installedRelease().value_or(ReleaseNumber()).text(),
                 QStringLiteral("2.73"));
    }

    // The folder takes no files: found in stage 1, before anything is closed.
    void unwritableFolderIsFoundBeforeStageTwo()
    {
        publish("NEW");
        // A path below a regular file cannot be created by any user. Taking write permission away
        // would not stop an administrator account.
        const QString notAFolder = programPath();
        auto window = makeWindow(notAFolder, releaseUrl());

        QTRY_COMPARE_WITH_TIMEOUT(m_recorder.quits, 1, 20000);
        QCOMPARE(m_recorder.messages.size(), 1);
        QVERIFY2(
            m_recorder.messages.first().startsWith(
                "Programın bulunduğu klasöre yazılamıyor. B2B uygulamasını yönetici olarak çalıştırmanız "
                "gerekebilir. Güncelleştirme kurulmadı."),
            qPrintable(m_recorder.messages.first()));
        // The refusals above start the old program again, but this one ends with the message
        // alone.
        QVERIFY(m_recorder.started.isEmpty());
        QVERIFY(window->AcikOturum->text().isEmpty());
    }

    // The folder stops taking files between the check and stage 3: the administrator message,
    // nothing downloaded, nothing started.
    void folderLostAfterTheCheckEndsWithTheAdministratorMessage()
    {
        publish("NEW");
        QTemporaryDir parent;
        const QString folder = parent.filePath("program");
        QVERIFY(QDir().mkpath(folder));
        auto window = makeWindow(folder, releaseUrl());
        QVERIFY(runUntilTheDownloadIsVerified(*window, m_recorder));
        QVERIFY(closeCopies(*window));
        QVERIFY(QDir(folder).removeRecursively());
        QVERIFY(writeAll(folder, "not a folder any more"));
        window->Timer6Timer();

        QCOMPARE(m_recorder.quits, 1);
        QCOMPARE(m_recorder.messages,
                 QStringList{
                     "Velmora Ruv programı açık veya yönetici haklarına sahip değil. Lütfen B2B uygulamasını "
                     "yönetici olarak çalıştırınız."});
        QVERIFY(m_recorder.started.isEmpty());
        QVERIFY(!window->Timer7->isActive());
    }

    // "İptal" or closing the window, at any stage before the new file is in place, leaves the
    // folder as it was and starts the installed program again, without a box.
    void cancelLeavesTheInstalledProgram_data()
    {
        QTest::addColumn<QString>("when");
        QTest::addColumn<bool>("byClosing");
        QTest::newRow("waiting for the information") << "information" << false;
        QTest::newRow("half way through the download") << "download" << false;
        QTest::newRow("window closed during the download") << "download" << true;
        QTest::newRow("copies closed, file not yet in place") << "closed" << false;
    }

    void cancelLeavesTheInstalledProgram()
    {
        QFETCH(QString, when);
        QFETCH(bool, byClosing);
        const QByteArray release(200000, 'N');
        publish(release);
        LoopbackHttpServer::Answer held{
            200, when == "information" ? TestKeys::manifestOf(m_programName, "2.73", release) : release};
        held.holdAfter = when == "information" ? 0 : 100000;
        if (when != "closed")
            m_server->setAnswer("/" + m_programName + (when == "information" ? ".manifest" : ""), held);
        QSignalSpy heldSpy(m_server.get(), &LoopbackHttpServer::held);
        auto window = makeWindow(m_folder->path(), releaseUrl());
        window->show();
        if (when == "closed") {
            QVERIFY(runUntilTheDownloadIsVerified(*window, m_recorder));
            QVERIFY(closeCopies(*window));
        } else {
            window->Timer2Timer();
            QTRY_COMPARE_WITH_TIMEOUT(heldSpy.size(), 1, 20000);
            if (when == "download")
                QTRY_COMPARE_WITH_TIMEOUT(window->ProgressBar1->value(), 50, 20000);
        }

        if (byClosing)
            QVERIFY(window->close());
        else
            QTest::mouseClick(window->IptalButton, Qt::LeftButton);
        QCOMPARE(m_recorder.quits, 1);
        QVERIFY(m_recorder.messages.isEmpty());
        QCOMPARE(m_recorder.started, QStringList{programPath()});
        QCOMPARE(readAll(programPath()), QByteArray("OLD"));
        QCOMPARE(folderEntries(m_folder->path()), QStringList{m_programName});
        for (QTimer* timer : {window->Timer1, window->Timer3, window->Timer5, window->Timer6, window->Timer7})
            QVERIFY(!timer->isActive());
        window.reset();
        QCOMPARE(folderEntries(m_folder->path()), QStringList{m_programName});
    }
};

// The window and its labels are widgets and need a QApplication, which the guiless main function
// does not create.
QTEST_MAIN(TFUpdaterTest)
#include "tst_tfupdater.moc"
