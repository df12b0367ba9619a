#include "b2bmain.h"
#include "computername.h"
#include "connection.h"
#include "connectionbootstrap.h"
#include "directoryschema.h"
#include "inifile.h"
#include "installationsettings.h"
#include "loginform.h"
#include "mariadbserver.h"
#include "programend.h"
#include "programfolder.h"
#include "shellfixture.h"
#include "tdm.h"

#include <QApplication>
#include <QDateTime>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTest>

// The connection bootstrap against a real MySQL-protocol directory: a MariaDB server of the
// test's own on 127.0.0.1, read through the client's MySQL connection, with the ERP stand-in
// behind the provider. Each case runs the bootstrap the way the dealer meets it: by the login
// window becoming active.
class BootstrapTest : public QObject
{
    Q_OBJECT

private:
    MariaDbServer m_server;
    std::unique_ptr<ShellFixture> m_fixture;

    void createDirectoryTable(const QString& versionType, const QVariant& version, const QString& catalog)
    {
        m_server.exec(QStringLiteral("DROP TABLE IF EXISTS b2bdirectory.b2b_connections"));
        m_server.exec(directorySchema(versionType)
                          .replace(QStringLiteral("CREATE TABLE b2b_connections"),
                                   QStringLiteral("CREATE TABLE b2bdirectory.b2b_connections")));
        // Another distributor's row comes first; only Velmora Ruv's is read.
        m_server.exec(
            QStringLiteral("INSERT INTO b2bdirectory.b2b_connections (CUSTOMER, SERVER_IP, SQL_INSTANCE, "
                           "SQL_PORT, SQL_DATA, SQL_USER, SQL_PASSWORD, APP_VERSION, UP_URL) VALUES "
                           "('Baska Firma', '10.9.9.9', 'X', 1, 'other', 'u', 'p', 9.5, 'http://x/')"));
        m_server.exec(
            QStringLiteral("INSERT INTO b2bdirectory.b2b_connections (CUSTOMER, SERVER_IP, SQL_INSTANCE, "
                           "SQL_PORT, SQL_DATA, SQL_USER, SQL_PASSWORD, APP_VERSION, UP_URL) VALUES "
                           "('Velmora Ruv', '10.1.1.20', 'ERP', 1433, ?, 'sa', 'erp-secret', ?, "
                           "'http://guncelleme.example/dosya/B2BClient')"),
            {catalog, version});
    }

    void useServerDirectory(int port)
    {
        DirectorySettings directory;
        directory.engine = DatabaseEngine::MySql;
        directory.server = QStringLiteral("127.0.0.1,%1").arg(port);
        directory.database = QStringLiteral("b2bdirectory");
        directory.user = QStringLiteral("b2b");
        directory.password = QStringLiteral("dizin-secret");
        directory.loginTimeoutSeconds = 5;
        InstallationSettings().writeDirectory(directory);
    }

    static QString erpString(const QString& password, const QString& user, const QString& catalog,
                             const QString& source)
    {
        return QStringLiteral(
                   "Provider=SQLOLEDB.1;Password=%1;Persist Security Info=True;User ID=%2;"
                   "Initial Catalog=%3;Data Source=%4;Use Procedure for Prepare=1;Auto Translate=True;"
                   "Packet Size=4096;Workstation ID=%5;Use Encryption for Data=False;"
                   "Tag with column collation when possible=False")
            .arg(password, user, catalog, source, Platform::computerName());
    }

    static QString directoryErpString(const QString& catalog = QStringLiteral("velmora"))
    {
        return erpString(QStringLiteral("erp-secret"), QStringLiteral("sa"), catalog,
                         QStringLiteral("10.1.1.20\\ERP,1433"));
    }

    static QString fallbackErpString()
    {
        return erpString(QStringLiteral("fallback-secret"), QStringLiteral("yedek"),
                         QStringLiteral("velmora"), QStringLiteral("10.0.0.5\\YEDEK,1433"));
    }

    void placeUpdater()
    {
        const QString path = QDir(m_fixture->programFolder()).filePath(QStringLiteral("Update"));
        QFile script(path);
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write(
            "#!/bin/sh\nfor word in \"$@\"; do printf '%s\\n' \"$word\"; done "
            "> \"$(dirname \"$0\")/update-arguments.tmp\"\n"
            "mv \"$(dirname \"$0\")/update-arguments.tmp\" \"$(dirname \"$0\")/update-arguments.txt\"\n");
        script.close();
        script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
    }

    QStringList updaterArguments() const
    {
        QFile file(QDir(m_fixture->programFolder()).filePath(QStringLiteral("update-arguments.txt")));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    // Another window comes over the login and goes; the login becomes active again.
    static void activateLoginAgain()
    {
        QWidget other;
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        other.close();
        LoginForm->activateWindow();
    }

private slots:
    void initTestCase()
    {
        if (!MariaDbServer::isInstalled())
            QSKIP("MariaDB is not installed");
        ShellFixture::prepareTemplate();
        const QString error = m_server.start();
        QVERIFY2(error.isEmpty(), qPrintable(error));
        m_server.exec(QStringLiteral("CREATE DATABASE b2bdirectory"));
        m_server.exec(QStringLiteral("CREATE USER 'b2b'@'127.0.0.1' IDENTIFIED BY 'dizin-secret'"));
        m_server.exec(QStringLiteral("GRANT SELECT ON b2bdirectory.* TO 'b2b'@'127.0.0.1'"));
    }

    void init()
    {
        m_fixture = std::make_unique<ShellFixture>();
        useServerDirectory(m_server.port());
        createDirectoryTable(QStringLiteral("DOUBLE"), 2.72, QStringLiteral("velmora"));
    }

    void cleanup() { m_fixture.reset(); }

    void cleanupTestCase() { m_server.stop(); }

    void releaseCheck_data()
    {
        QTest::addColumn<QString>("columnType");
        QTest::addColumn<double>("version");
        QTest::addColumn<bool>("updaterPresent");
        QTest::addColumn<QString>("programFile");
        QTest::addColumn<bool>("updates");

        QTest::newRow("2.72, the client's own release") << "DOUBLE" << 2.72 << true << "B2BClient" << false;
        QTest::newRow("2.72 kept in a single-precision column")
            << "FLOAT" << 2.72 << true << "B2BClient" << false;
        QTest::newRow("2.721 starts the updater") << "DOUBLE" << 2.721 << true << "B2BClient" << true;
        QTest::newRow("a program file name with a blank stays one word")
            << "DECIMAL(6,3)" << 2.721 << true << "B2B Client" << true;
        QTest::newRow("updater missing") << "DOUBLE" << 2.721 << false << "B2BClient" << true;
    }
    void releaseCheck()
    {
        QFETCH(QString, columnType);
        QFETCH(double, version);
        QFETCH(bool, updaterPresent);
        QFETCH(QString, programFile);
        QFETCH(bool, updates);
        createDirectoryTable(columnType, version, QStringLiteral("velmora"));
        if (updaterPresent)
            placeUpdater();
        ProgramFolder::setProgramFileName(programFile);

        m_fixture->startClient();
        m_fixture->showLogin();

        // Titles show the release rounded to two places with the Turkish separator.
        const QString title = QStringLiteral("Velmora Ruv B2B v2,72");
        QCOMPARE(LoginForm->windowTitle(), title);
        QCOMPARE(B2BMain->windowTitle(), title);
        QCOMPARE(QGuiApplication::applicationDisplayName(), title);
        QCOMPARE(DM->ErpConnection->connectionString(), directoryErpString());
        QVERIFY(DM->ErpConnection->isOpen());
        QVERIFY(!LoginForm->bootstrap()->directoryConnection()->isOpen());

        if (!updates) {
            QCOMPARE(m_fixture->endRequests, 0);
            QVERIFY(m_fixture->messages.shown.isEmpty());
            QVERIFY(updaterArguments().isEmpty());
            return;
        }
        QCOMPARE(m_fixture->endRequests, 1);
        if (updaterPresent) {
            QVERIFY(m_fixture->messages.shown.isEmpty());
            QTRY_COMPARE(updaterArguments(),
                         (QStringList{QStringLiteral("Velmora"), QStringLiteral("Ruv"), programFile,
                                      QStringLiteral("http://guncelleme.example/dosya/B2BClient")}));
        } else {
            QCOMPARE(m_fixture->messages.texts(),
                     QStringList{
                         QStringLiteral("Güncelleştirme programı mevcut değil. Lütfen Velmora Ruv yetkilisi "
                                        "ile iletişime geçiniz.")});
        }
    }

    // The client still runs 2.72 while the directory announces 2.73 that it handed to the
    // updater before: that update failed. The updater gets it again only a day after the last
    // attempt, and the dealer is told once; in between the login waits as usual.
    void failedUpdateIsTriedAgainOnceADay()
    {
        createDirectoryTable(QStringLiteral("DOUBLE"), 2.73, QStringLiteral("velmora"));
        placeUpdater();
        const QString failed = QStringLiteral(
            "Velmora Ruv B2B 2,73 sürümüne güncelleştirme kurulamadı. Program şimdilik kullandığınız sürümle "
            "çalışacak; güncelleştirme yarın yeniden denenecek. Sorun sürerse lütfen Velmora Ruv yetkilisi "
            "ile iletişime geçiniz.");
        const auto start = [this] {
            m_fixture->stopClient();
            ProgramEnd::reset();
            QFile::remove(QDir(m_fixture->programFolder()).filePath(QStringLiteral("update-arguments.txt")));
            m_fixture->startClient();
            m_fixture->showLogin();
        };

        start();
        QCOMPARE(m_fixture->endRequests, 1);
        QTRY_COMPARE(updaterArguments().size(), 4);
        QVERIFY(m_fixture->messages.shown.isEmpty());

        // The updater failed and started this release again; twice the same day.
        for (int run = 0; run < 2; ++run) {
            start();
            QCOMPARE(m_fixture->endRequests, 1);
            QVERIFY(LoginForm->isVisible());
            QVERIFY(DM->ErpConnection->isOpen());
            QCOMPARE(m_fixture->messages.texts(), QStringList{failed});
        }
        QVERIFY(updaterArguments().isEmpty());

        // A day after the attempt the updater gets the release once more, without a message.
        IniFile record(QDir(m_fixture->programFolder()).filePath(QStringLiteral("UpdateAttempt.ini")));
        record.writeString(QStringLiteral("Attempt"), QStringLiteral("StartedAt"),
                           QDateTime::currentDateTimeUtc().addSecs(-24 * 3600 - 60).toString(Qt::ISODate));
        start();
        QCOMPARE(m_fixture->endRequests, 2);
        QTRY_COMPARE(updaterArguments().size(), 4);
        start();
        QCOMPARE(m_fixture->endRequests, 2);
        QCOMPARE(m_fixture->messages.texts(), QStringList{failed});

        // A newer release is handed over at once.
        createDirectoryTable(QStringLiteral("DOUBLE"), 2.74, QStringLiteral("velmora"));
        start();
        QCOMPARE(m_fixture->endRequests, 3);
        QTRY_COMPARE(updaterArguments().size(), 4);
    }

    // Without a record the client would start an updater that cannot write into the program
    // folder at every start; it says why and the login waits.
    void updateAttemptThatCannotBeRecorded()
    {
        createDirectoryTable(QStringLiteral("DOUBLE"), 2.73, QStringLiteral("velmora"));
        placeUpdater();
        QVERIFY(QDir(m_fixture->programFolder()).mkdir(QStringLiteral("UpdateAttempt.ini")));
        m_fixture->startClient();
        m_fixture->showLogin();

        QCOMPARE(m_fixture->endRequests, 0);
        QCOMPARE(m_fixture->messages.texts(),
                 QStringList{QStringLiteral("Velmora Ruv B2B güncelleştirmesi başlatılamadı, çünkü program "
                                            "klasörüne yazılamıyor. Lütfen B2B uygulamasını yönetici olarak "
                                            "çalıştırınız.")});
        QVERIFY(updaterArguments().isEmpty());
    }

    void directoryDownFallsBackThenEndsQuietly()
    {
        useServerDirectory(MariaDbServer::freePort());
        m_fixture->startClient();
        m_fixture->showLogin();

        QCOMPARE(DM->ErpConnection->connectionString(), fallbackErpString());
        QVERIFY(DM->ErpConnection->isOpen());
        QCOMPARE(LoginForm->windowTitle(), QStringLiteral("Velmora Ruv B2B v2,72"));
        QCOMPARE(m_fixture->endRequests, 1);
        QVERIFY(m_fixture->messages.shown.isEmpty());
    }

    void erpOfTheDirectoryUnreachable()
    {
        // The directory answers, its ERP does not: the fallback connects, the titles show the
        // built-in release, and the release check still reads the directory (2.8 > 2.72).
        createDirectoryTable(QStringLiteral("DOUBLE"), 2.8, QStringLiteral("missing"));
        m_fixture->startClient();
        m_fixture->showLogin();

        QCOMPARE(DM->ErpConnection->connectionString(), fallbackErpString());
        QVERIFY(DM->ErpConnection->isOpen());
        QCOMPARE(LoginForm->windowTitle(), QStringLiteral("Velmora Ruv B2B v2,72"));
        QCOMPARE(m_fixture->messages.texts(),
                 QStringList{
                     QStringLiteral("Güncelleştirme programı mevcut değil. Lütfen Velmora Ruv yetkilisi ile "
                                    "iletişime geçiniz.")});
        QCOMPARE(m_fixture->endRequests, 1);
    }

    void fallbackFailsToo()
    {
        createDirectoryTable(QStringLiteral("DOUBLE"), 3.0, QStringLiteral("missing"));
        m_fixture->setFallbackCatalog(QStringLiteral("gone"));
        m_fixture->startClient();
        m_fixture->showLogin();

        // The provider's text in the default error box; no titles, no release check.
        QCOMPARE(m_fixture->messages.shown.size(), 1);
        QCOMPARE(m_fixture->messages.shown.constFirst().kind, QStringLiteral("error"));
        QVERIFY2(m_fixture->messages.lastText().contains(QStringLiteral("gone.db")),
                 qPrintable(m_fixture->messages.lastText()));
        QVERIFY(!DM->ErpConnection->isOpen());
        QCOMPARE(LoginForm->windowTitle(), QStringLiteral("Velmora Ruv v2,72"));
        QCOMPARE(B2BMain->windowTitle(), QStringLiteral("Velmora Ruv v2,72.0"));
        QCOMPARE(m_fixture->endRequests, 0);
    }

    void ownErrorBoxDoesNotRestartTheBootstrap()
    {
        // The error box is a real window over the login: closing it activates the login again,
        // which must not run the failing bootstrap (and its box) once more.
        struct BoxedErrors : ScriptedMessageService
        {
            void showError(const QString& text) override
            {
                ScriptedMessageService::showError(text);
                QDialog box;
                box.show();
                QVERIFY(QTest::qWaitForWindowActive(&box));
                box.close();
                // As the window system does when the box goes.
                LoginForm->activateWindow();
            }
        } errors;
        createDirectoryTable(QStringLiteral("DOUBLE"), 2.72, QStringLiteral("missing"));
        m_fixture->setFallbackCatalog(QStringLiteral("gone"));
        m_fixture->startClient();
        LoginForm->show();
        QTRY_COMPARE(errors.shown.size(), 1);
        QTRY_VERIFY(QApplication::activeWindow() == LoginForm);
        QCoreApplication::processEvents();
        QCOMPARE(errors.shown.size(), 1);

        // A later activation tries again.
        QWidget other;
        other.show();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        other.close();
        LoginForm->activateWindow();
        QTRY_COMPARE(errors.shown.size(), 2);
    }

    void morvantIniWithoutPass()
    {
        IniFile morvant(QDir(m_fixture->root()).filePath(QStringLiteral("morvant.ini")));
        morvant.writeString(QStringLiteral("SQL"), QStringLiteral("Server"),
                            QStringLiteral("yerel-srv\\ERP,1500"));
        morvant.writeString(QStringLiteral("SQL"), QStringLiteral("Data"), QStringLiteral("velmora"));
        morvant.writeString(QStringLiteral("SQL"), QStringLiteral("Username"), QStringLiteral("yerel"));
        m_fixture->startClient();
        m_fixture->showLogin();

        // All four values from the file; the missing "Pass" is empty, not the directory's.
        QCOMPARE(DM->ErpConnection->connectionString(),
                 erpString(QString(), QStringLiteral("yerel"), QStringLiteral("velmora"),
                           QStringLiteral("yerel-srv\\ERP,1500")));
        QVERIFY(DM->ErpConnection->isOpen());
        QCOMPARE(LoginForm->windowTitle(), QStringLiteral("Velmora Ruv B2B v2,72"));
        QCOMPARE(m_fixture->endRequests, 0);
    }

    // The route changes between two activations while the ERP session is open: the session is
    // closed and opened on the new route, and that activation still sets the titles and checks
    // the release.
    void routeChangesWhileTheSessionIsOpen_data()
    {
        QTest::addColumn<QString>("firstCatalog");
        QTest::addColumn<QString>("laterCatalog");
        QTest::addColumn<double>("laterVersion");
        QTest::addColumn<QString>("expectedTitle");
        QTest::addColumn<QStringList>("expectedMessages");
        QTest::addColumn<int>("expectedEnds");
        // The directory's ERP answered at the first activation and not at the later one.
        QTest::newRow("directory to fallback")
            << "velmora"
            << "missing" << 2.8 << "Velmora Ruv B2B v2,72"
            << QStringList{QStringLiteral(
                   "Güncelleştirme programı mevcut değil. Lütfen Velmora Ruv yetkilisi "
                   "ile iletişime geçiniz.")}
            << 1;
        // The other way round: the directory's ERP is back at the later activation. The title
        // names the release that runs, whatever the directory announces.
        QTest::newRow("fallback to directory")
            << "missing"
            << "velmora" << 2.7 << "Velmora Ruv B2B v2,72" << QStringList() << 0;
    }
    void routeChangesWhileTheSessionIsOpen()
    {
        QFETCH(QString, firstCatalog);
        QFETCH(QString, laterCatalog);
        QFETCH(double, laterVersion);
        QFETCH(QString, expectedTitle);
        QFETCH(QStringList, expectedMessages);
        QFETCH(int, expectedEnds);
        createDirectoryTable(QStringLiteral("DOUBLE"), 2.72, firstCatalog);
        m_fixture->startClient();
        m_fixture->showLogin();
        QVERIFY(DM->ErpConnection->isOpen());
        const QString firstRoute = DM->ErpConnection->connectionString();
        QCOMPARE(firstRoute,
                 firstCatalog == QLatin1String("velmora") ? directoryErpString() : fallbackErpString());
        QVERIFY(m_fixture->messages.shown.isEmpty());

        createDirectoryTable(QStringLiteral("DOUBLE"), laterVersion, laterCatalog);
        activateLoginAgain();
        QTRY_VERIFY(DM->ErpConnection->connectionString() != firstRoute ||
                    !m_fixture->messages.shown.isEmpty());

        QCOMPARE(m_fixture->messages.texts(), expectedMessages);
        QCOMPARE(DM->ErpConnection->connectionString(),
                 laterCatalog == QLatin1String("velmora") ? directoryErpString() : fallbackErpString());
        QVERIFY(DM->ErpConnection->isOpen());
        QCOMPARE(LoginForm->windowTitle(), expectedTitle);
        QCOMPARE(B2BMain->windowTitle(), expectedTitle);
        QCOMPARE(m_fixture->endRequests, expectedEnds);
    }

    void repeatedActivationKeepsTheSession()
    {
        m_fixture->startClient();
        m_fixture->showLogin();
        QCOMPARE(DM->ErpConnection->openCount(), 1);
        Connection* directory = LoginForm->bootstrap()->directoryConnection();
        const int directorySessions = directory->openCount();
        QCOMPARE(directorySessions, 2); // the directory row, then the release check

        activateLoginAgain();
        QVERIFY(QTest::qWaitForWindowActive(LoginForm));

        QTRY_COMPARE(directory->openCount(), 2 * directorySessions);
        QCOMPARE(DM->ErpConnection->openCount(), 1);
        QVERIFY(DM->ErpConnection->isOpen());
        QCOMPARE(DM->ErpConnection->connectionString(), directoryErpString());
        QCOMPARE(m_fixture->endRequests, 0);
    }
};

QTEST_MAIN(BootstrapTest)
#include "tst_bootstrap.moc"
