#pragma once

#include <QMap>
#include <QString>

// The engine that stands behind the ERP provider of a connection string. The production ERP is
// SQL Server reached through ODBC; the demo and the tests use the embedded SQLite stand-in; the
// directory database is MySQL. Which one a provider means is a setting of the installation.
enum class DatabaseEngine
{
    SqlServer,
    StandIn,
    MySql
};

// Where an engine is found: the ODBC driver for SQL Server, the folder of stand-in files.
struct EngineRoute
{
    DatabaseEngine engine = DatabaseEngine::SqlServer;
    QString odbcDriver = QStringLiteral("FreeTDS");
    QString standInFolder;
    int loginTimeoutSeconds = 15;
    // More attributes of the installation for the ODBC connection string ("Encrypt=require"),
    // added after the ones the connection string gives.
    QString odbcAttributes;
};

// An OLE DB style connection string ("Provider=SQLOLEDB.1;Password=...;User ID=...;Initial
// Catalog=...;Data Source=server\instance,port;Workstation ID=...") taken apart. Keys are
// compared case-insensitively, as the provider does.
class ConnectionString
{
public:
    explicit ConnectionString(const QString& text = QString());

    QString value(const QString& key) const;
    QString provider() const { return value(QStringLiteral("Provider")); }
    QString password() const { return value(QStringLiteral("Password")); }
    QString user() const { return value(QStringLiteral("User ID")); }
    QString catalog() const { return value(QStringLiteral("Initial Catalog")); }
    QString workstation() const { return value(QStringLiteral("Workstation ID")); }

    // "server\instance,port" of the Data Source key.
    QString server() const;
    QString instance() const;
    int port() const;

    // The ODBC connection string for SQL Server through the given driver.
    QString toOdbc(const EngineRoute& route) const;
    // The stand-in database file a catalog names: an absolute path as it is, otherwise
    // "<folder>/<catalog>.db".
    QString standInFile(const EngineRoute& route) const;

private:
    QMap<QString, QString> m_values; // upper-cased key -> value
};
