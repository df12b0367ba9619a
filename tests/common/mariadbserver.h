#pragma once

#include "driver.h"

#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QVariant>
#include <functional>
#include <memory>

class MySqlDriver;

// A MariaDB server of the test's own: a throwaway data folder, 127.0.0.1 on a free port, root
// without a password. Never a server of the system.
//
// Under Wine a test cannot run the build machine's mariadbd; the test run starts the servers
// for the program instead (scripts/wine-mariadb.sh) and names their ports in the environment:
// start() then opens the one the arguments ask for.
class MariaDbServer
{
public:
    MariaDbServer();
    ~MariaDbServer();

    static bool isInstalled();
    // Empty on success, otherwise what went wrong. serverArguments go to mariadbd as well (TLS
    // certificates, for instance; of the run's servers, the one showing the --ssl-cert given).
    QString start(const QStringList& serverArguments = {});
    // The folder of the certificates the run's TLS servers show (tests/common/tls-certificates.sh),
    // when the run starts the servers; empty when each test makes its own.
    static QString runCertificates();
    void stop();
    bool isRunning() const { return m_process.state() == QProcess::Running; }
    int port() const { return m_port; }

    // Runs a statement as root, through the client's own MySQL driver, with `:NAME` values bound;
    // throws std::runtime_error with the server's text.
    void exec(const QString& sql, const QVector<NamedValue>& values = {});

    // A port on which nothing listens.
    static int freePort();

private:
    // The port of the run's server for serverArguments, or an error.
    static QString runServer(const QStringList& serverArguments, int& port);
    // Waits until a root session opens on m_port; isAlive says whether waiting is still worth it.
    QString connectRoot(const std::function<bool()>& isAlive, const std::function<QString()>& log);

    QTemporaryDir m_folder;
    QProcess m_process;
    int m_port = 0;
    std::unique_ptr<MySqlDriver> m_root;
};
