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

// The ODBC drivers for SQL Server differ in how a connection string names the server.
enum class OdbcDriverFamily
{
    FreeTds,
    Microsoft, // "ODBC Driver 18 for SQL Server"
    Other
};

// Where an engine is found: the ODBC driver for SQL Server, the folder of stand-in files.
struct EngineRoute
{
    DatabaseEngine engine = DatabaseEngine::SqlServer;
    // The driver a dealer's computer has without asking: FreeTDS from Debian's packages on Linux,
    // Microsoft's own on Windows (which has no FreeTDS).
#ifdef _WIN32
    QString odbcDriver = QStringLiteral("ODBC Driver 18 for SQL Server");
#else
    QString odbcDriver = QStringLiteral("FreeTDS");
#endif
    QString standInFolder;
    int loginTimeoutSeconds = 15;
    // More attributes of the installation for the ODBC connection string, added after the ones
    // the connection string gives.
    QString odbcAttributes;
    // The whole session encrypted, the server's certificate checked: Microsoft's driver
    // "Encrypt=yes;TrustServerCertificate=no" (against the system's trusted authorities),
    // FreeTDS "Encryption=require" and the authorities of certificateAuthorityFile, without
    // which FreeTDS 1.3 encrypts but checks no certificate (and by default encrypts only the
    // login). FreeTDS 1.3 takes the file only from freetds.conf (FreeTdsConfiguration).
    bool requireEncryption = false;
    QString certificateAuthorityFile;
};

// An OLE DB style connection string ("Provider=SQLOLEDB.1;Password=...;User ID=...;Initial
// Catalog=...;Data Source=server\instance,port;Workstation ID=...") taken apart. Keys are
// compared case-insensitively, as the provider does; a value may be quoted (see quoted()).
class ConnectionString
{
public:
    explicit ConnectionString(const QString& text = QString());

    // A value as it goes into a provider string: in double quotes when it holds ';', starts with
    // a quote or a blank, otherwise as it is.
    static QString quoted(const QString& value);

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

    // The ODBC connection string for SQL Server through the given driver. Throws DatabaseError
    // with unusablePassword's text.
    QString toOdbc(const EngineRoute& route) const;

    // Which family an installation's ODBC driver name (or library path) belongs to.
    static OdbcDriverFamily driverFamily(const QString& odbcDriver);
    // Why the driver cannot carry the password to the server, in Turkish; empty when it can.
    // FreeTDS 1.3 ends a braced value at the first "};" and never reads "}}" as one '}'; an
    // unbraced value it reads up to the next ';', so only a password that needs the braces (a
    // ';', a leading '{', blanks at either end) cannot hold a '}'.
    static QString unusablePassword(const QString& odbcDriver, const QString& password);
    // The stand-in database file a catalog names: an absolute path as it is, otherwise
    // "<folder>/<catalog>.db".
    QString standInFile(const EngineRoute& route) const;

private:
    QMap<QString, QString> m_values; // upper-cased key -> value
};
