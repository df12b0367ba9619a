/*
 * Gives a test a MariaDB server and a root session on it. start() either creates a data folder and
 * launches mariadbd or, when the environment names a port, only connects to a server started
 * beforehand. Both ways end in connectRoot(), whose session exec() uses, so start() must have
 * succeeded before exec() is called. stop() closes that session first and then ends the process,
 * if this object launched one.
 */
#include "mariadbserver.h"

#include "databaseerror.h"
#include "mysqldriver.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTcpServer>
#include <QThread>
#include <stdexcept>
#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

QString findProgram(const QString& name)
{
    QString path = QStandardPaths::findExecutable(name);
    // An ordinary user's PATH often lacks /usr/sbin, where mariadbd is usually installed.
    if (path.isEmpty())
        path =
            QStandardPaths::findExecutable(name, {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/bin")});
    return path;
}

// What scripts/wine-mariadb.sh hands to the program.
const char* const RunPort = "B2B_MARIADB_PORT";
const char* const RunTlsPorts = "B2B_MARIADB_TLS_PORTS";
const char* const RunCertificates = "B2B_MARIADB_CERTIFICATES";

} // namespace

MariaDbServer::MariaDbServer() = default;

MariaDbServer::~MariaDbServer()
{
    stop();
}

bool MariaDbServer::isInstalled()
{
    if (!qEnvironmentVariableIsEmpty(RunPort))
        return true;
    return !findProgram(QStringLiteral("mariadbd")).isEmpty() &&
           !findProgram(QStringLiteral("mariadb-install-db")).isEmpty();
}

// Port 0 lets the system choose. Closing the probe frees the number for the server, but nothing
// reserves it, so it should be used soon.
int MariaDbServer::freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const int port = probe.serverPort();
    probe.close();
    return port;
}

QString MariaDbServer::runCertificates()
{
    return qEnvironmentVariable(RunCertificates);
}

// Finds the port by the certificate's file name: --ssl-cert=/x/good.pem gives good, and the entry
// good=3307 in the space-separated list then gives 3307. Without a certificate any argument is
// refused; beside one, the other arguments are ignored.
QString MariaDbServer::runServer(const QStringList& serverArguments, int& port)
{
    QString certificate;
    for (const QString& argument : serverArguments)
        if (argument.startsWith(QLatin1String("--ssl-cert=")))
            certificate = QFileInfo(argument.section(QLatin1Char('='), 1)).completeBaseName();
    if (certificate.isEmpty() && !serverArguments.isEmpty())
        return QStringLiteral("the test run's MariaDB servers take no arguments: ") +
               serverArguments.join(QLatin1Char(' '));
    QString portText = qEnvironmentVariable(RunPort);
    if (!certificate.isEmpty()) {
        // Drops the plain server's port, so that a certificate without an entry ends in the error
        // below instead of on that server.
        portText.clear();
        for (const QString& entry :
             qEnvironmentVariable(RunTlsPorts).split(QLatin1Char(' '), Qt::SkipEmptyParts))
            if (entry.section(QLatin1Char('='), 0, 0) == certificate)
                portText = entry.section(QLatin1Char('='), 1);
    }
    bool ok = false;
    port = portText.toInt(&ok);
    if (!ok)
        return QStringLiteral("the test run starts no MariaDB server showing the certificate ") + certificate;
    return QString();
}

QString MariaDbServer::start(const QStringList& serverArguments)
{
    if (!qEnvironmentVariableIsEmpty(RunPort)) {
        if (const QString error = runServer(serverArguments, m_port); !error.isEmpty())
            return error;
        // There is no process to watch and no log to read here, so only connectRoot()'s time limit
        // ends the waiting.
        return connectRoot([] { return true; }, [] { return QString(); });
    }
    if (!m_folder.isValid())
        return QStringLiteral("no temporary folder");
    const QString data = m_folder.filePath(QStringLiteral("data"));
    // A temporary folder of its own: a server starting removes the temporary tables it finds in
    // its folder, those of another test's server too.
    const QString temporary = m_folder.filePath(QStringLiteral("tmp"));
    if (!QDir().mkpath(temporary))
        return QStringLiteral("no temporary folder for the server");
#ifdef Q_OS_UNIX
    // mariadbd refuses to run as root unless --user=root says so.
    const bool asRoot = ::geteuid() == 0;
#else
    const bool asRoot = false;
#endif

    QProcess install;
    // The MariaDB programs accept --no-defaults only as the first argument; it keeps the machine's
    // option files out.
    QStringList installArguments{QStringLiteral("--no-defaults"), QStringLiteral("--datadir=") + data,
                                 QStringLiteral("--tmpdir=") + temporary,
                                 QStringLiteral("--auth-root-authentication-method=normal"),
                                 QStringLiteral("--skip-test-db"),
                                 // A fresh machine may not resolve its own host name; the server
                                 // only listens on 127.0.0.1 anyway.
                                 QStringLiteral("--force")};
    if (asRoot)
        installArguments << QStringLiteral("--user=root");
    install.setProcessChannelMode(QProcess::MergedChannels);
    install.start(findProgram(QStringLiteral("mariadb-install-db")), installArguments);
    if (!install.waitForFinished(180000) || install.exitCode() != 0)
        return QStringLiteral("mariadb-install-db failed: ") +
               QString::fromLocal8Bit(install.readAll().right(2000));

    // Chosen only after the installation, which may take up to three minutes, to shorten the time
    // in which another program could take the port.
    m_port = freePort();
    QStringList arguments{QStringLiteral("--no-defaults"),
                          QStringLiteral("--datadir=") + data,
                          QStringLiteral("--tmpdir=") + temporary,
                          QStringLiteral("--socket=") + m_folder.filePath(QStringLiteral("mysqld.sock")),
                          QStringLiteral("--pid-file=") + m_folder.filePath(QStringLiteral("mysqld.pid")),
                          QStringLiteral("--port=%1").arg(m_port),
                          QStringLiteral("--bind-address=127.0.0.1"),
                          QStringLiteral("--skip-name-resolve"),
                          QStringLiteral("--innodb-buffer-pool-size=16M"),
                          QStringLiteral("--log-error=") + m_folder.filePath(QStringLiteral("error.log"))};
    if (asRoot)
        arguments << QStringLiteral("--user=root");
    // Placed last, so that a caller's option overrides the same one given above.
    arguments << serverArguments;
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_process.start(findProgram(QStringLiteral("mariadbd")), arguments);
    if (!m_process.waitForStarted(30000))
        return QStringLiteral("mariadbd did not start");
    // A started process does not answer yet. If it ends while connectRoot() is waiting, the
    // waiting stops early and the tail of its log goes into the message.
    return connectRoot([this] { return m_process.state() == QProcess::Running; },
                       [this] {
                           QFile log(m_folder.filePath(QStringLiteral("error.log")));
                           log.open(QIODevice::ReadOnly);
                           return QString::fromLocal8Bit(log.readAll().right(2000));
                       });
}

QString MariaDbServer::connectRoot(const std::function<bool()>& isAlive, const std::function<QString()>& log)
{
    // Ready when a root session can be opened.
    m_root = std::make_unique<MySqlDriver>();
    // The string has the client's SQL Server form, with the port after a comma; route.engine is
    // what selects MySQL.
    const ConnectionString root(
        QStringLiteral("Provider=SQLOLEDB.1;User ID=root;Password=;Data Source=127.0.0.1,%1").arg(m_port));
    EngineRoute route;
    route.engine = DatabaseEngine::MySql;
    const QDeadlineTimer deadline(120000);
    for (;;) {
        try {
            m_root->open(root, route);
            return QString();
        } catch (const DatabaseError& error) {
            // Checked only after a failed attempt, so at least one is made. With 200 ms between
            // attempts, the two minutes allow about 600.
            if (deadline.hasExpired() || !isAlive())
                return QStringLiteral("mariadbd is not answering: ") + error.message() + QLatin1Char('\n') +
                       log();
        }
        QThread::msleep(200);
    }
}

void MariaDbServer::exec(const QString& sql, const QVector<NamedValue>& values)
{
    try {
        // Thrown as a DatabaseError so that the handler below turns it into std::runtime_error,
        // like a failure of the statement itself.
        if (!m_root || !m_root->isOpen())
            throw DatabaseError(QStringLiteral("the server is not running"));
        m_root->execute(sql, values, 60);
    } catch (const DatabaseError& error) {
        throw std::runtime_error(error.message().toStdString());
    }
}

void MariaDbServer::stop()
{
    m_root.reset();
    // Also the way out on a second call, and for a server that this object did not launch and
    // therefore leaves running.
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    // terminate() lets the server shut down in order and bring its files up to date; it is killed
    // only when a minute was not enough.
    if (!m_process.waitForFinished(60000)) {
        m_process.kill();
        m_process.waitForFinished(10000);
    }
}
