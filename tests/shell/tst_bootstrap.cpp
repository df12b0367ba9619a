#include "b2bmain.h"
#include "computername.h"
#include "connection.h"
#include "connectionbootstrap.h"
#include "connectionfailure.h"
#include "directorylookup.h"
#include "directoryschema.h"
#include "hostileserver.h"
#include "inifile.h"
#include "installationsettings.h"
#include "loginform.h"
#include "mariadbodbc.h"
#include "mariadbserver.h"
#include "messageservice.h"
#include "programend.h"
#include "programfolder.h"
#include "shellfixture.h"
#include "tdm.h"

#include <QApplication>
#include <QDateTime>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <map>
#include <memory>
#include <thread>

#ifdef __GLIBC__
#include <dlfcn.h>

namespace {
const std::thread::id testThread = std::this_thread::get_id();
std::atomic<int> otherThreadsExitDestructors{0};
} // namespace

// The C++ runtime registers here each thread-local object with a destructor as a thread first
// uses it; counted for every thread but the test's, then passed on to the C library.
extern "C" int __cxa_thread_atexit_impl(void (*destructor)(void*), void* object, void* owner)
{
    using Register = int (*)(void (*)(void*), void*, void*);
    static const auto next = reinterpret_cast<Register>(dlsym(RTLD_NEXT, "__cxa_thread_atexit_impl"));
    if (std::this_thread::get_id() != testThread)
        ++otherThreadsExitDestructors;
    return next(destructor, object, owner);
}
#endif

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
    // Directory servers over TLS, by the certificate (made by the test) each shows.
    std::map<QString, std::unique_ptr<MariaDbServer>> m_tlsServers;
    QTemporaryDir m_certificates;

    void createDirectoryTable(const QString& versionType, const QVariant& version, const QString& catalog)
    {
        createDirectoryTable(m_server, versionType, version, catalog);
    }

    static void createDirectoryTable(MariaDbServer& server, const QString& versionType,
                                     const QVariant& version, const QString& catalog)
    {
        MariaDbServer& m_server = server;
        m_server.exec(QStringLiteral("DROP TABLE IF EXISTS b2bdirectory.b2b_connections"));
        m_server.exec(directorySchema(versionType)
                          .replace(QStringLiteral("CREATE TABLE b2b_connections"),
                                   QStringLiteral("CREATE TABLE b2bdirectory.b2b_connections")));
        // Another distributor's row comes first; only Velmora Ruv's is read.
        m_server.exec(
            QStringLiteral("INSERT INTO b2bdirectory.b2b_connections (CUSTOMER, SERVER_IP, SQL_INSTANCE, "
                           "SQL_PORT, SQL_DATA, SQL_USER, SQL_PASSWORD, APP_VERSION, UP_URL) VALUES "
                           "('Baska Firma', '10.9.9.9', 'X', 1, 'other', 'u', 'p', 9.5, 'http://x/')"));
        m_server.exec(QStringLiteral(
                          "INSERT INTO b2bdirectory.b2b_connections (CUSTOMER, SERVER_IP, SQL_INSTANCE, "
                          "SQL_PORT, SQL_DATA, SQL_USER, SQL_PASSWORD, APP_VERSION, UP_URL) VALUES "
                          "('Velmora Ruv', '10.1.1.20', 'ERP', 1433, :CATALOG, 'sa', 'erp-secret', :VERSION, "
                          "'http://guncelleme.example/dosya/B2BClient')"),
                      {{QStringLiteral("CATALOG"), catalog}, {QStringLiteral("VERSION"), version}});
    }

    // The ERP route of the installation: SQL Server through the driver library given, the
    // fallback at 127.0.0.1:port (by default one on which nothing listens).
    void useSqlServerFallback(const QString& odbcDriver, int port = MariaDbServer::freePort())
    {
        EngineRoute route;
        route.engine = DatabaseEngine::SqlServer;
        route.odbcDriver = odbcDriver;
        route.loginTimeoutSeconds = 5;
        InstallationSettings().writeErpRoute(route);
        FallbackSettings fallback;
        fallback.dataSource = QStringLiteral("127.0.0.1,%1").arg(port);
        fallback.database = QStringLiteral("velmora");
        fallback.user = QStringLiteral("yedek");
        fallback.password = QStringLiteral("fallback-secret");
        InstallationSettings().writeFallback(fallback);
    }

    static QString freeTdsLibrary()
    {
        for (const char* path : {"/usr/lib/x86_64-linux-gnu/odbc/libtdsodbc.so",
                                 "/usr/lib/aarch64-linux-gnu/odbc/libtdsodbc.so"})
            if (QFile::exists(QString::fromLatin1(path)))
                return QString::fromLatin1(path);
        return QString();
    }

    // Gives the exact text the client must build, compared character by character, so key order
    // and spacing count. The five values go into one arg() call, which fills the places in a
    // single pass; a percent sign inside a password would not be taken for another place.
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

    // Mirrors the fallback settings written by the ShellFixture constructor, including its
    // catalog; a case that calls setFallbackCatalog cannot compare against this.
    static QString fallbackErpString()
    {
        return erpString(QStringLiteral("fallback-secret"), QStringLiteral("yedek"),
                         QStringLiteral("velmora"), QStringLiteral("10.0.0.5\\YEDEK,1433"));
    }

    // An updater that records the arguments it was started with (tests/shell/updaterstandin.cpp).
    void placeUpdater()
    {
        const QString standIn = QStandardPaths::findExecutable(
            QStringLiteral("updater-standin"),
            {qEnvironmentVariable("B2B_BUILD_DIR") + QStringLiteral("/tests/shell")});
        QVERIFY2(!standIn.isEmpty(), "updater-standin is not built");
        QVERIFY(
            QFile::copy(standIn, QDir(m_fixture->programFolder())
                                     .filePath(QFileInfo(ConnectionBootstrap::updaterPath()).fileName())));
    }

    // An empty list means that no updater has finished writing yet, so right after a hand-over the
    // callers poll. Skipping empty parts drops the piece after the last line break; an empty
    // argument would vanish with it.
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
        // This is a request to the window system that takes effect later, so callers wait for the
        // result themselves.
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
        ShellFixture::prepareDirectoryServer(m_server);
    }

    void init()
    {
        m_fixture = std::make_unique<ShellFixture>();
        m_fixture->useServerDirectory(m_server.port());
        createDirectoryTable(QStringLiteral("DOUBLE"), 2.72, QStringLiteral("velmora"));
    }

    // Runs after failed cases too, so the screens and process-wide settings of one case do not
    // reach the next.
    void cleanup() { m_fixture.reset(); }

    void cleanupTestCase()
    {
        m_server.stop();
        m_tlsServers.clear();
    }

    // A certificate authority of the test's own signs the TLS directory server's certificate
    // for 127.0.0.1; another one signs nothing the server shows. A test run that starts the
    // servers itself made them already.
    void makeCertificates()
    {
        if (!MariaDbServer::runCertificates().isEmpty())
            return;
        QProcess openssl;
        openssl.setWorkingDirectory(m_certificates.path());
        openssl.setProcessChannelMode(QProcess::MergedChannels);
        openssl.start(QStringLiteral("sh"),
                      {QStringLiteral(B2B_SOURCE_DIR "/tests/common/tls-certificates.sh")});
        QVERIFY(openssl.waitForFinished(60000));
        QVERIFY2(openssl.exitCode() == 0, openssl.readAll().constData());
    }

    // NAME.pem, or its key with the extension ".key".
    QString certificate(const QString& name, const QString& extension = QStringLiteral(".pem")) const
    {
        const QString run = MariaDbServer::runCertificates();
        return QDir(run.isEmpty() ? m_certificates.path() : run).filePath(name + extension);
    }

    // The directory row crosses the network only over TLS with the server's certificate checked:
    // signed by the installation's authority for the address connected to, it is read; signed by
    // another, naming another host (signed by the same authority), or a server that offers no
    // TLS at all, and nothing of the row is read: the dealer learns why.
    void tlsDirectory_data()
    {
        QTest::addColumn<QString>("authority");
        QTest::addColumn<QString>("serverCertificate"); // empty: the server offers no TLS
        QTest::addColumn<bool>("rowRead");
        QTest::newRow("certificate of the installation's authority") << "ca"
                                                                     << "server" << true;
        QTest::newRow("certificate of another authority") << "other"
                                                          << "server" << false;
        QTest::newRow("certificate of another host") << "ca"
                                                     << "elsewhere" << false;
        QTest::newRow("server without TLS") << "ca" << QString() << false;
    }
    void tlsDirectory()
    {
        QFETCH(QString, authority);
        QFETCH(QString, serverCertificate);
        QFETCH(bool, rowRead);
        if (MariaDbServer::runCertificates().isEmpty() &&
            QStandardPaths::findExecutable(QStringLiteral("openssl")).isEmpty())
            QSKIP("openssl is not installed");
        if (m_tlsServers.empty())
            makeCertificates();
        std::unique_ptr<MariaDbServer>& tlsServer = m_tlsServers[serverCertificate];
        if (!serverCertificate.isEmpty() && !tlsServer) {
            tlsServer = std::make_unique<MariaDbServer>();
            const QString error = tlsServer->start(
                {QStringLiteral("--ssl-ca=") + certificate(QStringLiteral("ca")),
                 QStringLiteral("--ssl-cert=") + certificate(serverCertificate),
                 QStringLiteral("--ssl-key=") + certificate(serverCertificate, QStringLiteral(".key"))});
            QVERIFY2(error.isEmpty(), qPrintable(error));
            ShellFixture::prepareDirectoryServer(*tlsServer);
            createDirectoryTable(*tlsServer, QStringLiteral("DOUBLE"), 2.72, QStringLiteral("velmora"));
        }
        m_fixture->useServerDirectory(tlsServer ? tlsServer->port() : m_server.port(),
                                      certificate(authority));
        m_fixture->startClient();
        m_fixture->showLogin();

        if (rowRead) {
            QVERIFY2(m_fixture->messages.shown.isEmpty(),
                     qPrintable(m_fixture->messages.lastText() + QLatin1Char(' ') +
                                m_fixture->messages.shown.value(0).detail));
            QCOMPARE(DM->ErpConnection->connectionString(), directoryErpString());
            QCOMPARE(m_fixture->endRequests, 0);
            return;
        }
        QCOMPARE(m_fixture->messages.shown.size(), 1);
        QCOMPARE(m_fixture->messages.lastText(),
                 QStringLiteral(
                     "Dizin sunucusuyla güvenli bağlantı kurulamadı: sunucunun sertifikası doğrulanamadı. "
                     "Lütfen Velmora Ruv yetkilisi ile iletişime geçiniz. Program kapatılacak."));
        QVERIFY2(m_fixture->messages.shown.constFirst().detail.contains(QStringLiteral("TLS")),
                 qPrintable(m_fixture->messages.shown.constFirst().detail));
        QCOMPARE(DM->ErpConnection->connectionString(), fallbackErpString());
        QCOMPARE(m_fixture->endRequests, 1);
    }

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
        QTRY_COMPARE(DirectoryLookup::sessionsOpen(), 0);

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
        // Simulates a restart of the program on the same computer. The fixture stays, so the
        // attempt record in the program folder survives and endRequests and messages add up over
        // the runs; the argument file is removed so that a later one belongs to the new run.
        // Expected end requests after the six starts are 1, 1, 1, 2, 2 and 3.
        const auto start = [this] {
            m_fixture->stopClient();
            ProgramEnd::reset();
            QFile::remove(QDir(m_fixture->programFolder()).filePath(QStringLiteral("update-arguments.txt")));
            m_fixture->startClient();
            m_fixture->showLogin();
        };

        start();
        QCOMPARE(m_fixture->endRequests, 1);
        // Waiting also makes sure the script is done; a late rename could otherwise bring the file
        // back after the next start removed it.
        QTRY_COMPARE(updaterArguments().size(), 4);
        QVERIFY(m_fixture->messages.shown.isEmpty());

        // The updater failed and started this release again; twice the same day.
        for (int run = 0; run < 2; ++run) {
            // The first pass brings the message and the second adds none, so the list holds one
            // text after both. The end count stays at 1 from the original hand-over.
            start();
            QCOMPARE(m_fixture->endRequests, 1);
            QVERIFY(LoginForm->isVisible());
            QVERIFY(DM->ErpConnection->isOpen());
            QCOMPARE(m_fixture->messages.texts(), QStringList{failed});
        }
        QVERIFY(updaterArguments().isEmpty());

        // A day after the attempt the updater gets the release once more, without a message.
        IniFile record(QDir(m_fixture->programFolder()).filePath(QStringLiteral("UpdateAttempt.ini")));
        // Moves the recorded attempt back by 86460 seconds, a day plus a minute, so the waiting
        // time has surely passed. The time is in UTC, which keeps clock changes out of the
        // calculation.
        record.writeString(QStringLiteral("Attempt"), QStringLiteral("StartedAt"),
                           QDateTime::currentDateTimeUtc().addSecs(-24 * 3600 - 60).toString(Qt::ISODate));
        start();
        QCOMPARE(m_fixture->endRequests, 2);
        QTRY_COMPARE(updaterArguments().size(), 4);
        // The retry has renewed the record, so this start waits again, and the dealer is not told
        // a second time about 2,73.
        start();
        QCOMPARE(m_fixture->endRequests, 2);
        QCOMPARE(m_fixture->messages.texts(), QStringList{failed});

        // A newer release is handed over at once.
        createDirectoryTable(QStringLiteral("DOUBLE"), 2.74, QStringLiteral("velmora"));
        // The attempt for 2.73 is moments old, so this hand-over shows that the day's wait belongs
        // to one release and does not hold back 2.74.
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
        // A folder with the record's name makes writing the file fail even for an administrator,
        // while the rest of the program folder stays writable.
        QVERIFY(QDir(m_fixture->programFolder()).mkdir(QStringLiteral("UpdateAttempt.ini")));
        m_fixture->startClient();
        m_fixture->showLogin();

        QCOMPARE(m_fixture->endRequests, 0);
        QCOMPARE(m_fixture->messages.texts(),
                 QStringList{QStringLiteral("Velmora Ruv B2B güncelleştirmesi başlatılamadı, çünkü program "
                                            "klasörüne yazılamıyor. Lütfen B2B uygulamasını yönetici olarak "
                                            "çalıştırınız.")});
        // The updater is present and 2.73 is newer, so the empty list shows that the record is
        // written before the updater is started.
        QVERIFY(updaterArguments().isEmpty());
    }

    // Without the directory the release cannot be checked and the client ends, as before, but
    // the dealer is told why in Turkish first, the driver's words kept as the detail.
    void directoryDownFallsBackThenEndsWithAReason()
    {
        m_fixture->useServerDirectory(MariaDbServer::freePort());
        m_fixture->startClient();
        m_fixture->showLogin();

        QCOMPARE(DM->ErpConnection->connectionString(), fallbackErpString());
        QVERIFY(DM->ErpConnection->isOpen());
        QCOMPARE(LoginForm->windowTitle(), QStringLiteral("Velmora Ruv B2B v2,72"));
        QCOMPARE(m_fixture->endRequests, 1);
        QCOMPARE(m_fixture->messages.shown.size(), 1);
        const auto& box = m_fixture->messages.shown.constFirst();
        QCOMPARE(box.kind, QStringLiteral("error"));
        QCOMPARE(box.text,
                 QStringLiteral("Dizin sunucusuna bağlanılamadı. İnternet bağlantınızı kontrol edip "
                                "yeniden deneyiniz; sorun sürerse Velmora Ruv yetkilisi ile iletişime "
                                "geçiniz. Program kapatılacak."));
        QVERIFY2(box.detail.contains(QStringLiteral("127.0.0.1")), qPrintable(box.detail));
    }

    // A directory that answers with no row for the distributor, or with a row that cannot be a
    // setting, is a directory that could not be read: the fallback connects, and the dealer is
    // told why before the client ends.
    void unusableDirectoryRow_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("message");
        const QString noRow = QStringLiteral(
            "Dizin sunucusu yanıt verdi, ancak Velmora Ruv için bağlantı kaydı bulunmuyor. Lütfen Velmora "
            "Ruv yetkilisi ile iletişime geçiniz. Program kapatılacak.");
        const QString unusable = QStringLiteral(
            "Dizin sunucusundaki Velmora Ruv bağlantı kaydı kullanılamıyor. Lütfen Velmora Ruv yetkilisi ile "
            "iletişime geçiniz. Program kapatılacak.");
        QTest::newRow("no row") << "DELETE FROM b2bdirectory.b2b_connections WHERE CUSTOMER='Velmora Ruv'"
                                << noRow;
        QTest::newRow("password longer than SQL Server takes")
            << "UPDATE b2bdirectory.b2b_connections SET SQL_PASSWORD=REPEAT('x', 129)" << unusable;
        QTest::newRow("port out of range")
            << "UPDATE b2bdirectory.b2b_connections SET SQL_PORT=70000" << unusable;
        QTest::newRow("instance holding the port separator")
            << "UPDATE b2bdirectory.b2b_connections SET SQL_INSTANCE='ERP,1500'" << unusable;
    }
    void unusableDirectoryRow()
    {
        QFETCH(QString, change);
        QFETCH(QString, message);
        m_server.exec(change);
        m_fixture->startClient();
        m_fixture->showLogin();

        QCOMPARE(m_fixture->messages.texts(), QStringList{message});
        QCOMPARE(DM->ErpConnection->connectionString(), fallbackErpString());
        QCOMPARE(LoginForm->windowTitle(), QStringLiteral("Velmora Ruv B2B v2,72"));
        QCOMPARE(m_fixture->endRequests, 1);
    }

    // Every road to the ERP fails, each for its own reason: the dealer reads what failed and
    // what to do; the drivers' words of the directory and of the ERP stay as the detail.
    void unreachableServersSpeakTurkish_data()
    {
        QTest::addColumn<bool>("directoryAnswers");
        QTest::addColumn<QString>("odbcDriver"); // empty: FreeTDS; "mariadb", "silent": see below
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("detailHas");
        const QString network = QStringLiteral(
            "İnternet bağlantınızı kontrol edip yeniden deneyiniz; sorun sürerse Velmora Ruv yetkilisi ile "
            "iletişime geçiniz.");
        QTest::newRow("directory and ERP closed")
            << false << QString() << QStringLiteral("ERP veritabanı sunucusuna bağlanılamadı. ") + network
            << "08001";
        QTest::newRow("directory answers, ERP closed")
            << true << QString() << QStringLiteral("ERP veritabanı sunucusuna bağlanılamadı. ") + network
            << "08001";
        // The test's MariaDB through its ODBC driver stands for an ERP server that refuses the
        // fallback's password.
        QTest::newRow("ERP refuses the password")
            << false << QStringLiteral("mariadb")
            << QStringLiteral(
                   "ERP veritabanı bağlantı kullanıcı adını veya şifresini kabul etmedi. Lütfen Velmora "
                   "Ruv yetkilisi ile iletişime geçiniz.")
            << "28000";
        // A server that accepts and keeps silent: FreeTDS gives up at the login time-out (HYT00).
        QTest::newRow("ERP silent") << false << QStringLiteral("silent")
                                    << QStringLiteral("ERP veritabanı sunucusu zamanında yanıt vermedi. ") +
                                           network
                                    << "HYT00";
        QTest::newRow("ODBC driver missing")
            << true << QStringLiteral("/yok/libtdsodbc.so")
            << QStringLiteral(
                   "ERP veritabanına bağlanmak için gereken ODBC sürücüsü bu bilgisayarda kurulu değil. "
                   "Programı yeniden kurunuz; sorun sürerse Velmora Ruv yetkilisi ile iletişime "
                   "geçiniz.")
            << "/yok/libtdsodbc.so";
    }
    void unreachableServersSpeakTurkish()
    {
        QFETCH(bool, directoryAnswers);
        QFETCH(QString, odbcDriver);
        QFETCH(QString, message);
        QFETCH(QString, detailHas);
        if (freeTdsLibrary().isEmpty())
            QSKIP("FreeTDS's ODBC driver is not installed (tdsodbc)");
        HostileServer silent{HostileServer::Behaviour::Silent};
        if (odbcDriver == QLatin1String("mariadb")) {
            if (!MariaDbOdbc::missing().isEmpty())
                QSKIP(qPrintable(MariaDbOdbc::missing()));
            useSqlServerFallback(MariaDbOdbc::driverPath(), m_server.port());
        } else if (odbcDriver == QLatin1String("silent")) {
            silent.start();
            useSqlServerFallback(freeTdsLibrary(), silent.port());
        } else {
            useSqlServerFallback(odbcDriver.isEmpty() ? freeTdsLibrary() : odbcDriver);
        }
        if (!directoryAnswers)
            m_fixture->useServerDirectory(MariaDbServer::freePort());
        m_fixture->startClient();
        // While the silent ERP keeps the session waiting, the login window answers.
        QString typedWhileWaiting;
        if (silent.isRunning())
            QTimer::singleShot(1500, LoginForm, [&] {
                QTest::keyClicks(LoginForm->KodEdit, QStringLiteral("B0042"));
                typedWhileWaiting = LoginForm->KodEdit->text();
            });
        m_fixture->showLogin();

        QCOMPARE(m_fixture->messages.shown.size(), 1);
        if (silent.isRunning())
            QCOMPARE(typedWhileWaiting, QStringLiteral("B0042"));
        const auto& box = m_fixture->messages.shown.constFirst();
        QCOMPARE(box.kind, QStringLiteral("error"));
        QCOMPARE(box.text, message);
        QVERIFY2(box.detail.contains(detailHas), qPrintable(box.detail));
        QVERIFY(!DM->ErpConnection->isOpen());
        QCOMPARE(m_fixture->endRequests, 0);
    }

    // A directory server that accepts and then keeps silent, or drips its greeting slower than
    // the per-read time-out: the login window answers while it waits (the dealer's typing
    // appears), the dealer reads a Turkish reason within the directory's time-out, and the
    // fallback session and what the dealer typed are kept. Closed while it waits, the login ends
    // the program without a box.
    void hostileDirectoryKeepsTheLoginAnswering_data()
    {
        QTest::addColumn<int>("behaviour");
        QTest::addColumn<bool>("closedWhileWaiting");
        QTest::newRow("silent") << int(HostileServer::Behaviour::Silent) << false;
        QTest::newRow("dripping") << int(HostileServer::Behaviour::Dripping) << false;
        QTest::newRow("closed while waiting") << int(HostileServer::Behaviour::Dripping) << true;
    }
    void hostileDirectoryKeepsTheLoginAnswering()
    {
        QFETCH(int, behaviour);
        QFETCH(bool, closedWhileWaiting);
        HostileServer server{HostileServer::Behaviour(behaviour)};
        server.start();
        m_fixture->useServerDirectory(server.port());
        m_fixture->startClient();

        QString typedWhileWaiting;
        bool waiting = false;
        QTimer::singleShot(1500, LoginForm, [&] {
            waiting = !LoginForm->GirisButton->isEnabled();
            QTest::keyClicks(LoginForm->KodEdit, QStringLiteral("B0042"));
            typedWhileWaiting = LoginForm->KodEdit->text();
            if (closedWhileWaiting)
                LoginForm->close();
        });
        QElapsedTimer clock;
        clock.start();
        LoginForm->show();
        QTRY_VERIFY_WITH_TIMEOUT(m_fixture->endRequests > 0, 60000);
        QVERIFY(clock.elapsed() < 60000);

        QVERIFY(waiting);
        QCOMPARE(typedWhileWaiting, QStringLiteral("B0042"));
        QVERIFY(server.connections() > 0);
        if (closedWhileWaiting) {
            QVERIFY(m_fixture->messages.shown.isEmpty());
            return;
        }
        QCOMPARE(m_fixture->messages.texts(),
                 QStringList{
                     QStringLiteral("Dizin sunucusu zamanında yanıt vermedi. İnternet bağlantınızı kontrol "
                                    "edip yeniden deneyiniz; sorun sürerse Velmora Ruv yetkilisi ile "
                                    "iletişime geçiniz. Program kapatılacak.")});
        QCOMPARE(LoginForm->KodEdit->text(), QStringLiteral("B0042"));
        QVERIFY(DM->ErpConnection->isOpen());
        QCOMPARE(DM->ErpConnection->connectionString(), fallbackErpString());
    }

    // A server that answers the directory's statement, which asks for one row, with rows that
    // never end: the first row is taken and the session ended, the rest never read.
    void endlessDirectoryAnswerGivesItsFirstRow()
    {
        HostileServer endless{HostileServer::Behaviour::EndlessRows};
        endless.start();
        m_fixture->useServerDirectory(endless.port());
        const DirectoryLookup::Outcome outcome =
            DirectoryLookup::read(InstallationSettings().directory(), std::chrono::seconds(20), {});
        QVERIFY2(outcome.row, outcome.failure ? qPrintable(outcome.failure->detail()) : "no row");
        QCOMPARE(outcome.row->sqlData, QStringLiteral("velmora"));
        QCOMPARE(outcome.row->sqlPort, 1433);
        QVERIFY(outcome.row->upUrl.endsWith(QStringLiteral("bbb0")));
        QCOMPARE(DirectoryLookup::sessionsOpen(), 0);
        QVERIFY(endless.rowsSent() > 1);
    }

    // The directory's reading thread, whether it reads the row or meets a driver's failure,
    // leaves no thread-local object with a destructor behind (of ours, of the client library's or
    // Qt's, such as a regular expression's stack): the Windows build frees such objects' storage
    // before their destructors run as a thread ends, and crashed there.
    void directoryThreadKeepsNoThreadLocalDestructor_data()
    {
        QTest::addColumn<bool>("listening");
        QTest::newRow("row read") << true;
        QTest::newRow("nothing listening") << false;
    }
    void directoryThreadKeepsNoThreadLocalDestructor()
    {
#ifndef __GLIBC__
        QSKIP("counted through the GNU C library's registration of thread-local destructors");
#else
        QFETCH(bool, listening);
        if (!listening)
            m_fixture->useServerDirectory(MariaDbServer::freePort());
        otherThreadsExitDestructors = 0;
        const DirectoryLookup::Outcome outcome =
            DirectoryLookup::read(InstallationSettings().directory(), std::chrono::seconds(20), {});
        QCOMPARE(bool(outcome.row), listening);
        if (!listening)
            QCOMPARE(outcome.failure->reason(), ConnectionFailure::Reason::Unreachable);
        QCOMPARE(otherThreadsExitDestructors.load(), 0);
#endif
    }

    // A directory read given up on ends at once wherever it waits, in a greeting that a server
    // drips or in the answer to the directory's statement, which the server keeps back: no
    // thread of it and no session are left for the program's end.
    void abandonedDirectoryReadEnds_data()
    {
        QTest::addColumn<bool>("inStatement");
        QTest::newRow("greeting") << false;
        QTest::newRow("statement") << true;
    }
    void abandonedDirectoryReadEnds()
    {
        QFETCH(bool, inStatement);
        HostileServer dripping{HostileServer::Behaviour::Dripping};
        if (inStatement) {
            m_server.exec(QStringLiteral("DROP TABLE b2bdirectory.b2b_connections"));
            m_server.exec(QStringLiteral(
                "CREATE VIEW b2bdirectory.b2b_connections AS SELECT 'Velmora Ruv' AS CUSTOMER, '10.1.1.20' "
                "AS SERVER_IP, 'ERP' AS SQL_INSTANCE, 1433 AS SQL_PORT, 'velmora' AS SQL_DATA, 'sa' AS "
                "SQL_USER, 'erp-secret' AS SQL_PASSWORD, 2.72 AS APP_VERSION, 'http://x/' AS UP_URL "
                "FROM (SELECT SLEEP(5) AS S) AS W"));
        } else {
            dripping.start();
            m_fixture->useServerDirectory(dripping.port());
        }
        const auto restore = qScopeGuard([&] {
            if (inStatement)
                m_server.exec(QStringLiteral("DROP VIEW b2bdirectory.b2b_connections"));
        });
        const int made = DirectoryLookup::sessionsMade();
        const DirectoryLookup::Outcome outcome =
            DirectoryLookup::read(InstallationSettings().directory(), std::chrono::milliseconds(1500), {});
        QVERIFY(!outcome.row);
        QVERIFY(outcome.failure);
        QCOMPARE(outcome.failure->reason(), ConnectionFailure::Reason::TimedOut);
        // Connected only when the statement was what kept it waiting.
        QCOMPARE(DirectoryLookup::sessionsMade(), made + (inStatement ? 1 : 0));
        QVERIFY(DirectoryLookup::endAbandonedReads(std::chrono::seconds(2)));
        QCOMPARE(DirectoryLookup::sessionsOpen(), 0);
    }

    // The dealer closes the login while a silent ERP keeps the session opening: the program
    // ends without a box once the driver gives up.
    void loginClosedWhileTheErpSessionOpens()
    {
        if (freeTdsLibrary().isEmpty())
            QSKIP("FreeTDS's ODBC driver is not installed (tdsodbc)");
        HostileServer silent{HostileServer::Behaviour::Silent};
        silent.start();
        m_fixture->useServerDirectory(MariaDbServer::freePort());
        useSqlServerFallback(freeTdsLibrary(), silent.port());
        m_fixture->startClient();
        QTimer::singleShot(1500, LoginForm, [] { LoginForm->close(); });
        LoginForm->show();

        QTRY_COMPARE_WITH_TIMEOUT(m_fixture->endRequests, 1, 60000);
        QTRY_VERIFY_WITH_TIMEOUT(LoginForm->GirisButton->isEnabled(), 60000);
        QVERIFY(m_fixture->messages.shown.isEmpty());
        QVERIFY(!DM->ErpConnection->isOpen());
    }

    // Texts the drivers give for each failure, as they reach the dealer.
    void driverTextsGiveTheReason_data()
    {
        QTest::addColumn<int>("server");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("reason");
        using R = ConnectionFailure::Reason;
        const int erp = int(ConnectionFailure::Server::Erp),
                  directory = int(ConnectionFailure::Server::Directory);
        QTest::newRow("FreeTDS, server down")
            << erp
            << "08S01: [FreeTDS][SQL Server]Unable to connect: Adaptive Server is unavailable or does not "
               "exist\n"
               "08001: [FreeTDS][SQL Server]Unable to connect to data source"
            << int(R::Unreachable);
        QTest::newRow("SQL Server, wrong password")
            << erp
            << "28000: [FreeTDS][SQL Server]Login failed for user 'b2b'.\n08001: [FreeTDS][SQL Server]"
               "Unable to connect to data source"
            << int(R::LoginRefused);
        QTest::newRow("driver manager, no such driver")
            << erp
            << "IM002: [unixODBC][Driver Manager]Data source name not found and no default driver specified"
            << int(R::DriverMissing);
        QTest::newRow("login time-out")
            << erp << "HYT00: [Microsoft][ODBC Driver 18 for SQL Server]Login timeout expired"
            << int(R::TimedOut);
        QTest::newRow("connection time-out")
            << erp << "HYT01: [FreeTDS][SQL Server]Connection timeout expired" << int(R::TimedOut);
        QTest::newRow("MySQL, refused")
            << directory << "Can't connect to server on '127.0.0.1' (111)" << int(R::Unreachable);
        QTest::newRow("MySQL, access denied")
            << directory << "Access denied for user 'b2b'@'127.0.0.1' (using password: YES)"
            << int(R::LoginRefused);
        QTest::newRow("MySQL, certificate")
            << directory << "TLS/SSL error: unable to get local issuer certificate" << int(R::SecureChannel);
        QTest::newRow("MySQL client library missing")
            << directory
            << "Dizin sunucusu bağlantısı için gereken libmariadb.so.3 kütüphanesi yüklenemedi. Lütfen "
               "programı yeniden kurunuz."
            << int(R::DriverMissing);
    }
    void driverTextsGiveTheReason()
    {
        QFETCH(int, server);
        QFETCH(QString, text);
        QFETCH(int, reason);
        const ConnectionFailure failure =
            ConnectionFailure::fromDriverText(ConnectionFailure::Server(server), text);
        QCOMPARE(int(failure.reason()), reason);
        QCOMPARE(failure.detail(), text);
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
        // No updater was placed, so 2.8 leads to the message above and then to one end request.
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
        QCOMPARE(m_fixture->messages.lastText(),
                 QStringLiteral(
                     "ERP veritabanına bağlanılamadı. Lütfen Velmora Ruv yetkilisi ile iletişime geçiniz."));
        QVERIFY2(m_fixture->messages.shown.constFirst().detail.contains(QStringLiteral("gone.db")),
                 qPrintable(m_fixture->messages.shown.constFirst().detail));
        QVERIFY(!DM->ErpConnection->isOpen());
        QCOMPARE(LoginForm->windowTitle(), QStringLiteral("Velmora Ruv v2,72"));
        QCOMPARE(B2BMain->windowTitle(), QStringLiteral("Velmora Ruv v2,72.0"));
        QCOMPARE(m_fixture->endRequests, 0);

        // The advertisement column's first build falls while the login is up: without a session
        // it waits, and stacks no second box with the driver's words over the first.
        guarded([] { B2BMain->Timer3Timer(); });
        QCOMPARE(m_fixture->messages.shown.size(), 1);
        QVERIFY(!DM->ErpConnection->isOpen());
    }

    void ownErrorBoxDoesNotRestartTheBootstrap()
    {
        // The error box is a real window over the login: closing it activates the login again,
        // which must not run the failing bootstrap (and its box) once more.
        struct BoxedErrors : ScriptedMessageService
        {
            void showFailure(const QString& text, const QString& detail) override
            {
                ScriptedMessageService::showFailure(text, detail);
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
        // The client looks for ..\morvant.ini from its working folder, which is the program
        // folder, so the file belongs in the root.
        IniFile morvant(QDir(m_fixture->root()).filePath(QStringLiteral("morvant.ini")));
        morvant.writeString(QStringLiteral("SQL"), QStringLiteral("Server"),
                            QStringLiteral("yerel-srv\\ERP,1500"));
        morvant.writeString(QStringLiteral("SQL"), QStringLiteral("Data"), QStringLiteral("velmora"));
        // No "Pass" is written, so the expected string contains "Password=;" and neither
        // erp-secret nor fallback-secret.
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
        // One directory session a run: the release check uses the row the run read.
        const int directorySessions = DirectoryLookup::sessionsMade();

        activateLoginAgain();
        QVERIFY(QTest::qWaitForWindowActive(LoginForm));

        QTRY_COMPARE(DirectoryLookup::sessionsMade(), directorySessions + 1);
        QCOMPARE(DirectoryLookup::sessionsOpen(), 0);
        QCOMPARE(DM->ErpConnection->openCount(), 1);
        QVERIFY(DM->ErpConnection->isOpen());
        QCOMPARE(DM->ErpConnection->connectionString(), directoryErpString());
        QCOMPARE(m_fixture->endRequests, 0);
    }
};

// Supplies main() with the application object that windows need. The .moc include after it is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(BootstrapTest)
#include "tst_bootstrap.moc"
