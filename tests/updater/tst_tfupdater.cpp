#include "loopbackhttpserver.h"
#include "tfupdater.h"
#include "updatertestsupport.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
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

    std::unique_ptr<TFUpdater> makeWindow(const QString& folder, const QUrl& url,
                                          UpdaterSettings settings = {})
    {
        const auto arguments =
            UpdateArguments::parse({"Velmora", "Ruv", m_programName, url.toString()}, folder, "Update");
        if (!arguments)
            return nullptr;
        TFUpdater::Services services;
        services.showMessage = [this](const QString&, const QString& text) { m_recorder.messages << text; };
        services.startProgram = [this](const QString& path) {
            m_recorder.started << path;
            return true;
        };
        services.quit = [this] { ++m_recorder.quits; };
        return std::make_unique<TFUpdater>(*arguments, settings, services);
    }

    static QColor textColor(QLabel* line)
    {
        line->ensurePolished();
        return line->palette().color(line->foregroundRole());
    }

    // Runs the first three stages at once by their timer handlers.
    static void runStagesOneToThree(TFUpdater& window)
    {
        window.Timer2Timer();
        window.Timer4Timer();
        window.Timer6Timer();
    }

    Recorder m_recorder;
    QString m_programName;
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
        QVERIFY(writeAll(m_folder->filePath(m_programName), "OLD"));
        m_server = std::make_unique<LoopbackHttpServer>();
        QVERIFY(m_server->listen());
    }

    void startsWithTitleLinesAndTheFirstTwoTimers()
    {
        auto window = makeWindow(m_folder->path(), m_server->url("/x"));
        QCOMPARE(window->windowTitle(), QStringLiteral("Velmora Ruv B2B Güncellemesi"));
        QCOMPARE(QGuiApplication::applicationDisplayName(), window->windowTitle());
        QCOMPARE(window->size(), QSize(479, 80));
        QVERIFY(!(window->windowFlags() & (Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint)));
        QCOMPARE(window->ProgressBar1->geometry(), QRect(0, 63, 479, 17));
        QCOMPARE(window->ProgressBar1->value(), 0);
        QCOMPARE(window->Indir->y(), 44);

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
        auto window = makeWindow(m_folder->path(), m_server->url("/missing"));
        const QString running = QStringLiteral("Güncelleştirme bilgisi alınıyor");
        for (const char* dots : {".", "..", "...", "."}) {
            window->Timer1Timer();
            QCOMPARE(window->guncellemebilgi->text(), running + dots);
        }

        window->Timer2Timer();
        QCOMPARE(window->guncellemebilgi->text(), QStringLiteral("Güncelleştirme bilgisi alındı ◄"));
        QCOMPARE(textColor(window->guncellemebilgi), QColor(0, 128, 0));
        QVERIFY(!window->Timer1->isActive() && !window->Timer2->isActive());
        QVERIFY(window->Timer3->isActive() && window->Timer4->isActive());
        window->Timer3Timer();
        QCOMPARE(window->AcikOturum->text(), QStringLiteral("Açık oturumlar denetleniyor."));

        window->Timer4Timer();
        QCOMPARE(window->AcikOturum->text(), QStringLiteral("Açık oturumlar sonlandırıldı ◄"));
        QVERIFY(window->Timer5->isActive() && window->Timer6->isActive());
        window->Timer5Timer();
        QCOMPARE(window->IzinKontrol->text(), QStringLiteral("Dosya izinleri denetleniyor."));

        window->Timer6Timer();
        QCOMPARE(window->IzinKontrol->text(), QStringLiteral("Dosya izinleri Denetlendi ◄"));
        QCOMPARE(textColor(window->IzinKontrol), QColor(0, 128, 0));
        QVERIFY(window->Timer7->isActive());
        window->Timer7Timer();
        QCOMPARE(window->Indir->text(), QStringLiteral("Güncelleştirme indiriliyor.."));
        QTRY_COMPARE_WITH_TIMEOUT(m_recorder.quits, 1, 20000);
    }

    // A failed update puts the old program back, says so in Turkish and starts the old program.
    void failedUpdateStartsTheProgramInPlace_data()
    {
        QTest::addColumn<bool>("releaseServed");
        QTest::addColumn<QByteArray>("signature");
        QTest::addColumn<QString>("message");

        QTest::newRow("download fails")
            << false << m_keys.signatureFile("NEW") << QStringLiteral("Güncelleştirme indirilemedi.");
        QTest::newRow("bad signature") << true << m_keys.signatureFile("SOMETHING ELSE")
                                       << QStringLiteral("İndirilen dosyanın imzası geçersiz.");
        QTest::newRow("no signature")
            << true << QByteArray() << QStringLiteral("Güncelleştirmenin imza dosyası alınamadı.");
    }

    void failedUpdateStartsTheProgramInPlace()
    {
        QFETCH(bool, releaseServed);
        QFETCH(QByteArray, signature);
        QFETCH(QString, message);

        if (releaseServed)
            m_server->setAnswer("/" + m_programName, {200, "NEW"});
        if (!signature.isEmpty())
            m_server->setAnswer("/" + m_programName + ".sig", {200, signature});
        UpdaterSettings settings;
        settings.setPublicKey(m_keys.publicKey);
        auto window = makeWindow(m_folder->path(), m_server->url("/" + m_programName), settings);
        runStagesOneToThree(*window);

        QTRY_COMPARE_WITH_TIMEOUT(m_recorder.quits, 1, 20000);
        const QString programPath = m_folder->filePath(m_programName);
        QCOMPARE(m_recorder.messages.size(), 1);
        QVERIFY2(m_recorder.messages.first().startsWith(message), qPrintable(m_recorder.messages.first()));
        QVERIFY(m_recorder.messages.first().contains("Kullanmakta olduğunuz sürüm yeniden başlatılacak."));
        QCOMPARE(m_recorder.started, QStringList{programPath});
        QCOMPARE(readAll(programPath), QByteArray("OLD"));
        QCOMPARE(readAll(programPath + ".dat"), QByteArray("OLD"));
        QVERIFY(!window->Timer7->isActive());
        QCOMPARE(window->Indir->text(), QStringLiteral("Güncelleştirme kurulamadı ◄"));
    }

    void successfulUpdateStartsTheNewProgram()
    {
        m_server->setAnswer("/" + m_programName, {200, "NEW"});
        m_server->setAnswer("/" + m_programName + ".sig", {200, m_keys.signatureFile("NEW")});
        UpdaterSettings settings;
        settings.setPublicKey(m_keys.publicKey);
        auto window = makeWindow(m_folder->path(), m_server->url("/" + m_programName), settings);
        runStagesOneToThree(*window);

        QTRY_COMPARE_WITH_TIMEOUT(m_recorder.quits, 1, 20000);
        QVERIFY(m_recorder.messages.isEmpty());
        QCOMPARE(m_recorder.started, QStringList{m_folder->filePath(m_programName)});
        QCOMPARE(readAll(m_folder->filePath(m_programName)), QByteArray("NEW"));
        QCOMPARE(window->Indir->text(), QStringLiteral("İndirme Tamamlandı ◄"));
        QCOMPARE(textColor(window->Indir), QColor(0, 128, 0));
        QCOMPARE(window->ProgressBar1->value(), 100);
    }

    // The folder refuses files: the stage 3 message, nothing downloaded, nothing started.
    void unwritableFolderEndsWithTheAdministratorMessage()
    {
        const QString notAFolder = m_folder->filePath(m_programName);
        auto window = makeWindow(notAFolder, m_server->url("/" + m_programName));
        runStagesOneToThree(*window);

        QCOMPARE(m_recorder.quits, 1);
        QCOMPARE(m_recorder.messages,
                 QStringList{
                     "Velmora Ruv programı açık veya yönetici haklarına sahip değil. Lütfen B2B uygulamasını "
                     "yönetici olarak çalıştırınız."});
        QVERIFY(m_recorder.started.isEmpty());
        QVERIFY(!window->Timer7->isActive());
    }

    void theDealerCannotCloseTheWindow()
    {
        auto window = makeWindow(m_folder->path(), m_server->url("/x"));
        window->show();
        QVERIFY(!window->close());
        QVERIFY(window->isVisible());
    }
};

QTEST_MAIN(TFUpdaterTest)
#include "tst_tfupdater.moc"
