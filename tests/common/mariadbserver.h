#pragma once

#include "driver.h"

#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QVariant>
#include <memory>

class MySqlDriver;

// A MariaDB server of the test's own: a throwaway data folder, 127.0.0.1 on a free port, root
// without a password. Never a server of the system.
class MariaDbServer
{
public:
    MariaDbServer();
    ~MariaDbServer();

    static bool isInstalled();
    // Empty on success, otherwise what went wrong. serverArguments go to mariadbd as well (TLS
    // certificates, for instance).
    QString start(const QStringList& serverArguments = {});
    void stop();
    bool isRunning() const { return m_process.state() == QProcess::Running; }
    int port() const { return m_port; }

    // Runs a statement as root, through the client's own MySQL driver, with `:NAME` values bound;
    // throws std::runtime_error with the server's text.
    void exec(const QString& sql, const QVector<NamedValue>& values = {});

    // A port on which nothing listens.
    static int freePort();

private:
    QTemporaryDir m_folder;
    QProcess m_process;
    int m_port = 0;
    std::unique_ptr<MySqlDriver> m_root;
};
