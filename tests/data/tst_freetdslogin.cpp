// What the real FreeTDS driver (Debian's tdsodbc through unixODBC) sends to SQL Server for each
// way the installation can name the ERP server: a loopback listener answers the pre-login,
// records the login packet and closes. Nothing here claims how SQL Server would answer.
#include "connection.h"
#include "connectionstring.h"
#include "databaseerror.h"
#include "odbcdriver.h"
#include "odbcprocedure.h"
#include "odbcstatement.h"
#include "odbctext.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QMutex>
#include <QTest>

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <sql.h>
#include <sqlext.h>

#include <atomic>
#include <thread>

namespace {

// Returns the first of two known library paths that exists, or an empty string, on which
// initTestCase() skips the whole test class.
QString freeTdsDriver()
{
    for (const char* path :
         {"/usr/lib/x86_64-linux-gnu/odbc/libtdsodbc.so", "/usr/lib/aarch64-linux-gnu/odbc/libtdsodbc.so"})
        if (QFileInfo::exists(QString::fromLatin1(path)))
            return QString::fromLatin1(path);
    return QString();
}

// The fields of a LOGIN7 packet the client's settings decide.
struct Login
{
    // Stays 0 when no login came, so comparing the version first makes a missing packet show up as
    // such.
    quint32 tdsVersion = 0;
    QString hostName, userName, password, appName, serverName, database;
};

// The bytes go through quint8 because a plain char may be signed, and a byte such as 0xE8 would
// then spread ones over the high half. The caller must make sure that at + 1 lies inside the data.
quint16 littleEndian16(const QByteArray& bytes, int at)
{
    return quint16(quint8(bytes[at]) | quint8(bytes[at + 1]) << 8);
}

// Offsets and lengths (in characters) of the variable part, from the start of the packet data.
QString loginText(const QByteArray& data, int pairAt, bool password = false)
{
    // pairAt points to two 16-bit numbers, the offset first and the length after it. parseLogin()
    // has checked that the fixed part holding them is complete.
    const int offset = littleEndian16(data, pairAt);
    const int characters = littleEndian16(data, pairAt + 2);
    QByteArray bytes = data.mid(offset, characters * 2);
    // mid() stops at the end of the data, so a text that runs past it comes back short and is
    // dropped whole rather than returned in part.
    if (bytes.size() < characters * 2)
        return QString();
    // For example 0xB3 XOR 0xA5 is 0x16, and swapping its halves gives 0x61, the letter "a".
    // Swapping first would give a different byte.
    if (password) // each byte: XOR 0xA5, then its two halves swapped back
        for (char& b : bytes) {
            const quint8 x = quint8(b) ^ 0xA5;
            b = char(quint8(x << 4 | x >> 4));
        }
    // The text is UTF-16, so the number of units is half the number of bytes. fromUtf16() copies
    // them, which matters because the buffer is local.
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()), bytes.size() / 2);
}

// Turns the data of a login packet, without its packet headers, into its fields. Each text is
// found through a pair at a fixed place; the pairs at 56, 60 and 64 are not read.
Login parseLogin(const QByteArray& data)
{
    Login login;
    // This also keeps the fixed reads below in range, the last of which ends at byte 71.
    if (data.size() < 94) // the fixed part: nothing came
        return login;
    // The low half comes first: bytes 04 00 00 74 give 0x0004 and 0x7400, joined to 0x74000004.
    login.tdsVersion = quint32(littleEndian16(data, 4)) | quint32(littleEndian16(data, 6)) << 16;
    login.hostName = loginText(data, 36);
    login.userName = loginText(data, 40);
    login.password = loginText(data, 44, true);
    login.appName = loginText(data, 48);
    login.serverName = loginText(data, 52);
    login.database = loginText(data, 68);
    return login;
}

// Reads exactly length bytes, looping because recv() may deliver fewer. A timeout, an error or a
// closed connection gives false, and the buffer may then be partly filled. The 20 seconds apply to
// each wait, not to the whole read.
bool readFully(int socket, char* buffer, int length)
{
    while (length > 0) {
        pollfd wait{socket, POLLIN, 0};
        if (poll(&wait, 1, 20000) <= 0)
            return false;
        const ssize_t got = recv(socket, buffer, size_t(length), 0);
        if (got <= 0)
            return false;
        buffer += got;
        length -= int(got);
    }
    return true;
}

// One TDS message: its packets' data up to the one marked last. Empty on a closed connection.
QByteArray readMessage(int socket, quint8* type)
{
    QByteArray message;
    for (;;) {
        char header[8];
        if (!readFully(socket, header, 8))
            return QByteArray();
        *type = quint8(header[0]);
        // Packet lengths are big-endian, unlike the numbers inside the login, and include the
        // 8-byte header: 01 2C means 300 bytes, of which 292 are data.
        const int length = quint8(header[2]) << 8 | quint8(header[3]);
        QByteArray data(length - 8, Qt::Uninitialized);
        if (!readFully(socket, data.data(), int(data.size())))
            return QByteArray();
        message += data;
        // The lowest status bit marks the last packet. Until it is seen, the data of further
        // packets is appended, so a login split over several packets arrives whole.
        if (header[1] & 0x01)
            return message;
    }
}

// The family is left open in the hints, so the first entry is the one the system prefers. A failed
// lookup counts as false, and the caller then skips its case.
bool localhostIsIpv4First()
{
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo("localhost", nullptr, &hints, &found) != 0)
        return false;
    // Read before freeaddrinfo(), which releases the entry.
    const bool ipv4 = found->ai_family == AF_INET;
    freeaddrinfo(found);
    return ipv4;
}

// Listens on 127.0.0.1 (on a given port, or one the system picks), answers one client's
// pre-login as a server without encryption and records its login packet. Then it closes, or, to
// play a session as SQL Server 2017 would begin it, acknowledges the login and answers every
// request "done" (a WAITFOR only once the driver cancels it), recording each: its packet type
// (0x01 a SQL batch, 0x03 a remote procedure call, 0x0E a transaction request, 0x06 a cancel) and
// its data. It plays no server's semantics: it shows what
// the driver sends for what the client asks.
class LoginRecorder
{
public:
    enum class AfterLogin
    {
        Close,
        Acknowledge
    };
    struct Request
    {
        quint8 type = 0;
        QByteArray data;
        // The request's text wherever it is UTF-16, on either byte alignment.
        QString text() const
        {
            return QString::fromUtf16(reinterpret_cast<const char16_t*>(data.constData()), data.size() / 2) +
                   QLatin1Char('\n') +
                   QString::fromUtf16(reinterpret_cast<const char16_t*>(data.constData() + 1),
                                      (data.size() - 1) / 2);
        }
    };

    explicit LoginRecorder(quint16 port = 0, AfterLogin afterLogin = AfterLogin::Close)
        : m_afterLogin(afterLogin)
    {
        m_listener = socket(AF_INET, SOCK_STREAM, 0);
        const int yes = 1;
        setsockopt(m_listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(port);
        if (bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            listen(m_listener, 1) != 0) {
            close(m_listener);
            m_listener = -1;
            return;
        }
        socklen_t length = sizeof address;
        getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { serve(); });
    }
    ~LoginRecorder()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        if (m_listener >= 0)
            close(m_listener);
    }

    bool listening() const { return m_listener >= 0; }
    quint16 port() const { return m_port; }
    // After the client gave up: the login packet's data, empty when none came.
    QByteArray login()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        return m_login;
    }
    QList<Request> requests()
    {
        QMutexLocker lock(&m_lock);
        return m_requests;
    }

private:
    static void answer(int client, const QByteArray& tokens)
    {
        QByteArray packet;
        packet.append(char(0x04)).append(char(0x01));
        const int length = 8 + int(tokens.size());
        packet.append(char(length >> 8)).append(char(length & 0xFF));
        packet.append(char(0)).append(char(0)).append(char(1)).append(char(0));
        packet.append(tokens);
        send(client, packet.constData(), size_t(packet.size()), MSG_NOSIGNAL);
    }
    static QByteArray done() { return QByteArray("\xFD\x00\x00\x00\x00", 5) + QByteArray(8, '\0'); }
    static QByteArray loginAcknowledgement()
    {
        const QString product = QStringLiteral("Microsoft SQL Server");
        QByteArray body;
        body.append(char(0x01));                        // the T-SQL interface
        body.append(QByteArray("\x74\x00\x00\x04", 4)); // TDS 7.4
        body.append(char(product.size()));
        body.append(reinterpret_cast<const char*>(product.utf16()), product.size() * 2);
        body.append(QByteArray("\x0E\x00\x0C\x1C", 4));
        QByteArray token;
        token.append(char(0xAD)).append(char(body.size() & 0xFF)).append(char(body.size() >> 8)).append(body);
        return token + done();
    }

    // The order lock's answer: one row, RESULT = 0 (granted at once).
    static QByteArray lockGranted()
    {
        const QString name = QStringLiteral("RESULT");
        QByteArray tokens("\x81\x01\x00", 3);                                 // column metadata, one column
        tokens.append(QByteArray(4, '\0')).append(QByteArray("\x01\x00", 2)); // user type, flags
        tokens.append(QByteArray("\x26\x04", 2));                             // int, 4 bytes
        tokens.append(char(name.size())).append(reinterpret_cast<const char*>(name.utf16()), name.size() * 2);
        tokens.append(QByteArray("\xD1\x04\x00\x00\x00\x00", 6)); // the row
        tokens.append(QByteArray("\xFD\x10\x00\x00\x00\x01", 6)).append(QByteArray(7, '\0'));
        return tokens;
    }

    void recordRequests(int client)
    {
        answer(client, loginAcknowledgement());
        while (!m_stop) {
            pollfd wait{client, POLLIN, 0};
            if (poll(&wait, 1, 100) <= 0)
                continue;
            quint8 type = 0;
            const QByteArray data = readMessage(client, &type);
            if (data.isEmpty() && type != 0x06) // a cancel carries no data
                break;
            const Request request{type, data};
            {
                QMutexLocker lock(&m_lock);
                m_requests.append(request);
            }
            // A WAITFOR is left unanswered until the driver gives up on it (an attention), which
            // is answered as acknowledged.
            if (type == 0x06)
                answer(client, QByteArray("\xFD\x20\x00\x00\x00", 5) + QByteArray(8, '\0'));
            else if (request.text().contains(QLatin1String("sp_getapplock")))
                answer(client, lockGranted());
            else if (!request.text().contains(QLatin1String("WAITFOR")))
                answer(client, done());
        }
    }

    void serve()
    {
        int client = -1;
        while (!m_stop && client < 0) {
            pollfd wait{m_listener, POLLIN, 0};
            if (poll(&wait, 1, 100) > 0)
                client = accept(m_listener, nullptr, nullptr);
        }
        if (client < 0)
            return;
        quint8 type = 0;
        const QByteArray prelogin = readMessage(client, &type);
        if (type == 0x12 && !prelogin.isEmpty()) {
            // VERSION (6 bytes) and ENCRYPTION = not supported, then the terminator.
            const char answer[] = {0x04,       0x01, 0x00, 0x1A, 0x00,       0x00, 0x01, 0x00, 0x00,
                                   0x00,       0x0B, 0x00, 0x06, 0x01,       0x00, 0x11, 0x00, 0x01,
                                   char(0xFF), 0x0F, 0x00, 0x07, char(0xD0), 0x00, 0x00, 0x02};
            send(client, answer, sizeof answer, MSG_NOSIGNAL);
            const QByteArray login = readMessage(client, &type);
            if (type == 0x10) {
                m_login = login;
                if (m_afterLogin == AfterLogin::Acknowledge)
                    recordRequests(client);
            }
        }
        close(client);
    }

    AfterLogin m_afterLogin;
    QMutex m_lock;
    QList<Request> m_requests;
    int m_listener = -1;
    quint16 m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
    QByteArray m_login;
};

// Answers one SQL Server browser request for an instance on 127.0.0.1 with the instance's port.
class BrowserAnswer
{
public:
    // The port is fixed because clients send the instance lookup to UDP 1434. If it is taken, no
    // thread starts and listening() is false.
    BrowserAnswer(const QString& instance, quint16 port)
    {
        m_socket = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(1434);
        if (bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            close(m_socket);
            m_socket = -1;
            return;
        }
        const QByteArray text = QStringLiteral("ServerName;ERPSUNUCU;InstanceName;%1;IsClustered;No;Version;"
                                               "15.0.2000.5;tcp;%2;;")
                                    .arg(instance)
                                    .arg(port)
                                    .toLatin1();
        // The text is captured by value, since the thread outlives this constructor's local
        // variables.
        m_thread = std::thread([this, text] {
            char request[512];
            sockaddr_in from{};
            socklen_t length = sizeof from;
            pollfd wait{m_socket, POLLIN, 0};
            // Limits the thread's life, so the destructor's join ends even when no request comes,
            // after up to 20 seconds.
            if (poll(&wait, 1, 20000) <= 0)
                return;
            if (recvfrom(m_socket, request, sizeof request, 0, reinterpret_cast<sockaddr*>(&from), &length) <=
                0)
                return;
            // The reply is the byte 0x05, the text length with its low byte first, then the text.
            // Latin-1 has one byte per character, so size() is the byte count.
            QByteArray answer;
            answer.append(char(0x05));
            answer.append(char(text.size() & 0xFF));
            answer.append(char(text.size() >> 8));
            answer.append(text);
            sendto(m_socket, answer.constData(), size_t(answer.size()), 0, reinterpret_cast<sockaddr*>(&from),
                   length);
        });
    }
    ~BrowserAnswer()
    {
        if (m_thread.joinable())
            m_thread.join();
        if (m_socket >= 0)
            close(m_socket);
    }
    bool listening() const { return m_socket >= 0; }

private:
    int m_socket = -1;
    std::thread m_thread;
};

} // namespace

class TestFreeTdsLogin : public QObject
{
    Q_OBJECT

    QString m_driver;

    EngineRoute route() const
    {
        EngineRoute route;
        route.engine = DatabaseEngine::SqlServer;
        route.odbcDriver = m_driver;
        // Shorter than the recorder's 20-second reads, so the client is the one to give up first.
        route.loginTimeoutSeconds = 10;
        return route;
    }

    // Opens the client's connection against the recorder; the recorder closes after the login,
    // so the open fails. Returns the login the recorder saw.
    Login connect(LoginRecorder& recorder, const QString& dataSource, const QString& password)
    {
        Connection connection(QStringLiteral("ErpConnection"));
        connection.setEngineRoute(route());
        // arg() with two strings replaces both places in one pass, so a "%2" inside a password is
        // left alone. quoted() lets the password hold characters such as ";" that would otherwise
        // end its value.
        connection.setConnectionString(
            QStringLiteral("Provider=SQLOLEDB.1;Password=%1;Persist Security Info=True;User ID=b2b_bayi;"
                           "Initial Catalog=VELMORA_ERP;Data Source=%2;Workstation ID=BAYI-PC-07")
                .arg(ConnectionString::quoted(password), dataSource));
        try {
            connection.open();
        } catch (const DatabaseError&) {
        }
        return parseLogin(recorder.login());
    }

private slots:
    void initTestCase()
    {
        m_driver = freeTdsDriver();
        // A skip in initTestCase() skips all tests of the class.
        if (m_driver.isEmpty())
            QSKIP("FreeTDS's ODBC driver is not installed (tdsodbc)");
    }

    void loginCarriesTheInstallationsSettings_data()
    {
        QTest::addColumn<QString>("dataSource"); // %1 is the listener's port
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("serverName");
        // The password mixes ";" and "{", which have a meaning in connection strings, with Turkish
        // letters outside Latin-1, so both quoting and encoding are covered.
        QTest::newRow("host,port") << "127.0.0.1,%1"
                                   << "Şifre;{ğüİı x"
                                   << "127.0.0.1";
        QTest::newRow("host name,port") << "localhost,%1"
                                        << "düz"
                                        << "localhost";
        // With a port the instance is not looked up: the port decides.
        QTest::newRow("host\\instance,port") << "127.0.0.1\\B2BERP,%1"
                                             << "a;b{c"
                                             << "127.0.0.1";
        QTest::newRow("padded password") << "127.0.0.1,%1"
                                         << " boşluk "
                                         << "127.0.0.1";
    }
    void loginCarriesTheInstallationsSettings()
    {
        QFETCH(QString, dataSource);
        QFETCH(QString, password);
        QFETCH(QString, serverName);
        // FreeTDS 1.3 connects to the first address of a name only; the listener is IPv4.
        if (serverName == QLatin1String("localhost") && !localhostIsIpv4First())
            QSKIP("localhost names ::1 first on this machine");
        LoginRecorder recorder;
        QVERIFY(recorder.listening());
        const Login login = connect(recorder, dataSource.arg(recorder.port()), password);
        QCOMPARE(login.tdsVersion, 0x74000004u); // TDS 7.4
        QCOMPARE(login.serverName, serverName);
        QCOMPARE(login.userName, QStringLiteral("b2b_bayi"));
        QCOMPARE(login.password, password);
        QCOMPARE(login.database, QStringLiteral("VELMORA_ERP"));
        // The connection string names no application, so this value is supplied by the code that
        // builds the login.
        QCOMPARE(login.appName, QStringLiteral("B2BClient"));
        QCOMPARE(login.hostName, QStringLiteral("BAYI-PC-07"));
    }

    void instanceWithoutPortIsAskedOfTheBrowser()
    {
        LoginRecorder recorder;
        QVERIFY(recorder.listening());
        // The recorder comes first because the browser's answer has to name its port. Leaving the
        // test destroys them in the opposite order.
        BrowserAnswer browser(QStringLiteral("B2BERP"), recorder.port());
        if (!browser.listening())
            QSKIP("UDP port 1434 (the SQL Server browser's) is taken on this machine");
        const Login login = connect(recorder, QStringLiteral("127.0.0.1\\B2BERP"), QStringLiteral("pw"));
        QCOMPARE(login.tdsVersion, 0x74000004u);
        QCOMPARE(login.userName, QStringLiteral("b2b_bayi"));
        QCOMPARE(login.database, QStringLiteral("VELMORA_ERP"));
        // Only the start is checked, so the test does not depend on whether the instance name
        // follows the address.
        QVERIFY2(login.serverName.startsWith(QStringLiteral("127.0.0.1")), qPrintable(login.serverName));
    }

    void serverWithoutPortUsesTheDefaultPort()
    {
        // 1433 is SQL Server's default port. The data source below names none, so a recorded login
        // proves that the client chose it.
        LoginRecorder recorder(1433);
        if (!recorder.listening())
            QSKIP("TCP port 1433 is taken on this machine");
        const Login login = connect(recorder, QStringLiteral("127.0.0.1"), QStringLiteral("pw"));
        QCOMPARE(login.tdsVersion, 0x74000004u);
        QCOMPARE(login.database, QStringLiteral("VELMORA_ERP"));
    }

    void closingBraceNeedingBracesIsRefusedBeforeAnythingIsSent_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("refused");
        // Unbraced, FreeTDS reads the value up to the next ';': a '}' travels as it is.
        QTest::newRow("brace alone") << QStringLiteral("a}b") << false;
        QTest::newRow("brace at the end") << QStringLiteral("Şifre9}") << false;
        // A ';' needs braces, and inside braces FreeTDS 1.3 ends the value at the first "};".
        QTest::newRow("brace and semicolon") << QStringLiteral("a};b") << true;
        QTest::newRow("leading brace") << QStringLiteral("{a}") << true;
    }
    void closingBraceNeedingBracesIsRefusedBeforeAnythingIsSent()
    {
        QFETCH(QString, password);
        QFETCH(bool, refused);
        LoginRecorder recorder;
        QVERIFY(recorder.listening());
        Connection connection(QStringLiteral("ErpConnection"));
        connection.setEngineRoute(route());
        connection.setConnectionString(QStringLiteral("Provider=SQLOLEDB.1;Password=%1;User ID=u;Initial "
                                                      "Catalog=ERP;Data Source=127.0.0.1,%2")
                                           .arg(ConnectionString::quoted(password))
                                           .arg(recorder.port()));
        QString message;
        try {
            connection.open();
        } catch (const DatabaseError& error) {
            message = error.message();
        }
        if (refused) {
            QVERIFY2(message.contains(QStringLiteral("'}' karakterini")), qPrintable(message));
            QVERIFY(recorder.login().isEmpty());
        } else {
            QCOMPARE(parseLogin(recorder.login()).password, password);
        }
    }

    void requiredEncryptionSendsNoLoginToAServerWithout()
    {
        // The installation requires encryption; the listener answers that it has none. FreeTDS
        // gives up before the login, so the password never travels in the clear. (A server with
        // a certificate, and its check against the authorities file, is not played here.)
        LoginRecorder recorder;
        QVERIFY(recorder.listening());
        EngineRoute required = route();
        required.requireEncryption = true;
        Connection connection(QStringLiteral("ErpConnection"));
        connection.setEngineRoute(required);
        connection.setConnectionString(QStringLiteral("Provider=SQLOLEDB.1;Password=gizli;User ID=u;Initial "
                                                      "Catalog=ERP;Data Source=127.0.0.1,%1")
                                           .arg(recorder.port()));
        QVERIFY_THROWS_EXCEPTION(DatabaseError, connection.open());
        QVERIFY(recorder.login().isEmpty());
    }

    void transactionsAndDefaultsGoToTheServerAsTheClientWroteThem()
    {
        // The real FreeTDS against a recorded session. A transaction is the client's own
        // statements, never a transaction request of the driver's (auto-commit stays on: no
        // implicit transactions, no driver-side begin whose end could fail with Msg 3903), and the
        // order's lock batch runs after the client's BEGIN TRANSACTION, so it is inside a
        // transaction whatever a driver makes of auto-commit off (sp_getapplock's -999 under
        // Microsoft's implicit transactions cannot arise); a call
        // that leaves parameters to their defaults reaches the server as the client's batch, its
        // values placed by the parameters' names and the parameter left out named nowhere. How
        // SQL Server answers any of it is not shown here.
        LoginRecorder server(0, LoginRecorder::AfterLogin::Acknowledge);
        QVERIFY(server.port() != 0);
        const QString odbc = QStringLiteral("DRIVER={%1};SERVER=127.0.0.1;PORT=%2;UID=u;PWD=p;DATABASE=ERP;"
                                            "TDS_Version=7.4;ClientCharset=UTF-8")
                                 .arg(m_driver)
                                 .arg(server.port());
        {
            OdbcDriver driver;
            driver.openOdbc(odbc, 10);
            driver.beginTransaction();
            QVERIFY(driver.lockUntilTransactionEnds(QStringLiteral("B2B-SIPARIS-201"), 30000));
            driver.commitTransaction();
            driver.beginTransaction();
            driver.rollbackTransaction();
        }
        QStringList batches;
        for (const LoginRecorder::Request& request : server.requests()) {
            // Batches, the lock's with its parameters through sp_executesql; no transaction request.
            QVERIFY2(request.type == 0x01 || request.type == 0x03, qPrintable(QString::number(request.type)));
            batches << request.text();
        }
        const QStringList steps{
            QStringLiteral("SET TEXTSIZE"),      QStringLiteral("BEGIN TRANSACTION"),
            QStringLiteral("sp_getapplock"),     QStringLiteral("COMMIT TRANSACTION"),
            QStringLiteral("BEGIN TRANSACTION"), QStringLiteral("IF @@TRANCOUNT > 0 ROLLBACK TRANSACTION")};
        QCOMPARE(batches.size(), steps.size());
        for (int i = 0; i < steps.size(); ++i)
            QVERIFY2(batches[i].contains(steps[i]), qPrintable(batches[i]));

        LoginRecorder callServer(0, LoginRecorder::AfterLogin::Acknowledge);
        SQLHENV environment = nullptr;
        SQLHDBC connection = nullptr;
        SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &environment);
        SQLSetEnvAttr(environment, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
        SQLAllocHandle(SQL_HANDLE_DBC, environment, &connection);
        const QString callOdbc =
            QString(odbc).replace(QString::number(server.port()), QString::number(callServer.port()));
        QVERIFY(SQL_SUCCEEDED(SQLDriverConnectW(connection, nullptr, OdbcText::of(callOdbc),
                                                SQLSMALLINT(callOdbc.size()), nullptr, 0, nullptr,
                                                SQL_DRIVER_NOPROMPT)));
        OdbcProcedure procedure;
        procedure.callName = QStringLiteral("dbo.MB_SIPARIS_INSUPD_DT");
        procedure.returnsStatus = true;
        procedure.parameters = {
            {QStringLiteral("@SIRANO"), QStringLiteral("smallint"), {SQL_SMALLINT, 5, 0}},
            {QStringLiteral("@OZELALAN1"), QStringLiteral("nvarchar(40)"), {SQL_WVARCHAR, 40, 0}},
            {QStringLiteral("@KARTID"), QStringLiteral("int"), {SQL_INTEGER, 10, 0}},
            {QStringLiteral("@RETURNID"),
             QStringLiteral("int"),
             {SQL_INTEGER, 10, 0},
             OdbcParameters::Direction::InOut}};
        {
            // The line procedure with its note left to the default: what the order sends.
            const OdbcProcedure::ExecCall call = procedure.execCall({true, false, true, true});
            const QVariantList values{7, QVariant(), 990001, QVariant()};
            OdbcStatement statement(connection);
            for (int marker = 0; marker < call.markers.size(); ++marker)
                statement.parameters().bind(statement.handle(), marker + 1, values[call.markers[marker]],
                                            procedure.parameters[call.markers[marker]].type);
            try {
                statement.run(call.text);
            } catch (const DatabaseError&) {
            }
        }
        SQLDisconnect(connection);
        SQLFreeHandle(SQL_HANDLE_DBC, connection);
        SQLFreeHandle(SQL_HANDLE_ENV, environment);

        const QList<LoginRecorder::Request> calls = callServer.requests();
        QVERIFY(!calls.isEmpty());
        const LoginRecorder::Request& call = calls.last();
        QCOMPARE(call.type, quint8(0x03)); // a remote procedure call: sp_executesql with the statement
        const QString text = call.text();
        // sp_executesql (procedure 10) with the statement, its markers as @P1...
        QVERIFY2(
            text.contains(QStringLiteral("DECLARE @B2B_RETURN INT, @B2B_OUT4 int = @P1; EXEC @B2B_RETURN = "
                                         "dbo.MB_SIPARIS_INSUPD_DT @SIRANO = @P2, @KARTID = @P3, "
                                         "@RETURNID = @B2B_OUT4 OUTPUT; SELECT 0 AS B2B_CALL_OUTPUTS, "
                                         "@B2B_RETURN, @B2B_OUT4")),
            qPrintable(text));
        // ... declared with the procedure's types, and the parameter left out named nowhere.
        QVERIFY2(text.contains(QStringLiteral("@P1 INT,@P2 SMALLINT,@P3 INT")), qPrintable(text));
        QVERIFY(!text.contains(QStringLiteral("@OZELALAN1")));
    }

    void commandTimeOutIsTheDriversOwn()
    {
        // On SQL Server the statement's query time-out is the driver's: FreeTDS cancels the
        // statement itself (an attention), the client sends no SQLCancel from another thread, and
        // the session goes on.
        LoginRecorder server(0, LoginRecorder::AfterLogin::Acknowledge);
        OdbcDriver driver;
        driver.openOdbc(QStringLiteral("DRIVER={%1};SERVER=127.0.0.1;PORT=%2;UID=u;PWD=p;DATABASE=ERP;"
                                       "TDS_Version=7.4;ClientCharset=UTF-8")
                            .arg(m_driver)
                            .arg(server.port()),
                        10);
        QElapsedTimer clock;
        clock.start();
        try {
            driver.execute(QStringLiteral("WAITFOR DELAY '00:10:00'"), {}, 1);
            QFAIL("the statement ran past its time-out");
        } catch (const DatabaseError& error) {
            // The driver's own words ("HYT00: [FreeTDS][SQL Server]Timeout expired"), not the
            // watchdog's "HYT00: Query timeout expired" over a cancelled statement.
            QVERIFY2(
                error.message().startsWith(QStringLiteral("HYT00: [FreeTDS][SQL Server]Timeout expired")),
                qPrintable(error.message()));
        }
        QVERIFY2(clock.elapsed() < 15000, qPrintable(QString::number(clock.elapsed())));
        driver.execute(QStringLiteral("SELECT 1"), {}, 1);
        QVERIFY(driver.isOpen());
        QList<quint8> types;
        for (const LoginRecorder::Request& request : server.requests())
            types << request.type;
        QCOMPARE(types, (QList<quint8>{0x01, 0x01, 0x06, 0x01})); // TEXTSIZE, WAITFOR, cancel, SELECT
    }

    void freeTdsKeepsDoubledBraces()
    {
        // Why the refusal above is needed: the standard escape reaches the server unchanged.
        LoginRecorder recorder;
        QVERIFY(recorder.listening());
        // The driver is used directly because Connection would refuse the password before the
        // library saw it. In the string, {a}}b} is the standard escape for a}b.
        OdbcDriver driver;
        try {
            driver.openOdbc(
                QStringLiteral("DRIVER={%1};SERVER=127.0.0.1;PORT=%2;UID=u;PWD={a}}b};DATABASE=ERP;"
                               "TDS_Version=7.4")
                    .arg(m_driver)
                    .arg(recorder.port()),
                10);
        } catch (const DatabaseError&) {
        }
        const Login login = parseLogin(recorder.login());
        QVERIFY(login.password != QStringLiteral("a}b"));
        qInfo().noquote() << "FreeTDS sent the password" << login.password << "for {a}}b}";
    }
};

QTEST_GUILESS_MAIN(TestFreeTdsLogin)
#include "tst_freetdslogin.moc"
