/*
 * Runs the client's ODBC route against a private MariaDB server. A test asks missing() first, then
 * calls start(), and only afterwards takes connectionString(), because the port in it is chosen
 * while the server starts.
 */
#include "mariadbodbc.h"

#include <QDir>
#include <QFileInfo>

QString MariaDbOdbc::driverPath()
{
    // The folder under /usr/lib depends on the processor, for example x86_64-linux-gnu, so each
    // one is tried and the first that holds the library wins.
    for (const QString& folder :
         QDir(QStringLiteral("/usr/lib")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString path = QStringLiteral("/usr/lib/%1/odbc/libmaodbc.so").arg(folder);
        if (QFileInfo::exists(path))
            return path;
    }
    return QString();
}

QString MariaDbOdbc::missing()
{
    if (!MariaDbServer::isInstalled())
        return QStringLiteral("MariaDB server not installed (mariadb-server)");
    if (driverPath().isEmpty())
        return QStringLiteral("MariaDB ODBC driver not installed (odbc-mariadb)");
    return QString();
}

QString MariaDbOdbc::start()
{
    const QString error = m_server.start();
    if (!error.isEmpty())
        return error;
    try {
        // exec() throws while start() reports by text, so the catch below turns one into the
        // other. The server is already running at this point and stays up until m_server is
        // stopped or destroyed.
        m_server.exec(QStringLiteral("CREATE DATABASE erp CHARACTER SET utf8mb4 COLLATE utf8mb4_turkish_ci"));
    } catch (const std::exception& failure) {
        return QString::fromLocal8Bit(failure.what());
    }
    return QString();
}

EngineRoute MariaDbOdbc::route() const
{
    EngineRoute route;
    route.engine = DatabaseEngine::SqlServer;
    route.odbcDriver = driverPath();
    route.loginTimeoutSeconds = 10;
    // OPTION=67108864 lets a statement be a batch of several, as T-SQL allows.
    route.odbcAttributes = QStringLiteral("OPTION=67108864;CHARSET=utf8mb4");
    return route;
}

QString MariaDbOdbc::connectionString() const
{
    return QStringLiteral(
               "Provider=SQLOLEDB.1;Password=;User ID=root;Initial Catalog=erp;Data Source=127.0.0.1,%1;"
               "Workstation ID=TEST")
        .arg(m_server.port());
}
