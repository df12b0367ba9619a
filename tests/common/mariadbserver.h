#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QVariant>

// A MariaDB server of the test's own: a throwaway data folder, 127.0.0.1 on a free port, root
// without a password. Never a server of the system.
class MariaDbServer
{
public:
    MariaDbServer() = default;
    ~MariaDbServer();

    static bool isInstalled();
    // Empty on success, otherwise what went wrong. serverArguments go to mariadbd as well (TLS
    // certificates, for instance).
    QString start(const QStringList& serverArguments = {});
    void stop();
    bool isRunning() const { return m_process.state() == QProcess::Running; }
    int port() const { return m_port; }

    // Runs statements as root; throws std::runtime_error with the server's text.
    void exec(const QString& sql, const QVariantList& values = {});

    // A port on which nothing listens.
    static int freePort();

private:
    QTemporaryDir m_folder;
    QProcess m_process;
    int m_port = 0;
    QString m_connectionName;
};
