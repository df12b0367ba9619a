#pragma once

#include "connectionstring.h"

#include <QString>

// The settings of one installation of the client: where the directory database is, the fallback
// ERP connection used when the directory path fails, and the engine that stands behind the ERP
// provider. They live in one INI file beside the program ("installation.ini"), written by the
// administrator command b2b-admin. Passwords are never in clear there: each is encrypted with
// the installation key (a key file beside the settings, readable only by the client's users),
// bound to its own section and key.
struct DirectorySettings
{
    DatabaseEngine engine = DatabaseEngine::MySql;
    QString server;   // "host" or "host,port"; empty for an embedded directory
    QString database; // database name, or the file of an embedded directory
    QString user;
    QString password;
    int loginTimeoutSeconds = 15;
    // TLS to a MySQL directory, with the server's certificate checked against the certificate
    // authority in the file named (the authority that signed the directory server's
    // certificate). The ERP password travels in the directory row, so TLS is on unless the
    // installation switches it off, and off by default only for a directory on this computer.
    bool encrypted = true;
    QString certificateAuthority;

    // "Data Source=...;Initial Catalog=...;User ID=...;Password=..." for a Connection, with
    // "Encrypt=yes;Certificate Authority=..." when encrypted.
    QString connectionString() const;
    EngineRoute route() const;
    // localhost, 127.0.0.0/8 or ::1, with or without a port.
    static bool isLoopback(const QString& server);
};

struct FallbackSettings
{
    QString dataSource; // "server\instance,port", as the directory row gives it
    QString database;
    QString user;
    QString password;
};

class InstallationSettings
{
public:
    // B2B_INSTALLATION_SETTINGS names another file; otherwise "installation.ini" in the program
    // folder.
    static QString defaultPath();

    explicit InstallationSettings(const QString& path = defaultPath());

    QString path() const { return m_path; }
    // [Security] KeyFile, relative to the settings file's folder; "installation.key" by default.
    QString keyFile() const;

    // Each throws std::runtime_error with a text for the dealer's error box when the section is
    // missing or a password cannot be read.
    DirectorySettings directory() const;
    FallbackSettings fallback() const;
    // Without an [ERP] section the production route: SQL Server through FreeTDS. [ERP]
    // OdbcAttributes holds the driver's own keywords for every ERP connection (encryption).
    EngineRoute erpRoute() const;
    QString supplierWebPage() const;

    // Writing, for the administrator command. Passwords are encrypted on the way in; the key
    // file is created (owner read and write only) when it does not exist.
    void writeDirectory(const DirectorySettings& settings);
    void writeFallback(const FallbackSettings& settings);
    void writeErpRoute(const EngineRoute& route);
    void writeSupplierWebPage(const QString& address);

    static QString engineName(DatabaseEngine engine);
    // Throws std::runtime_error for an unknown name.
    static DatabaseEngine engineFromName(const QString& name);

private:
    QString readSecret(const QString& section, const QString& key) const;
    void writeSecret(const QString& section, const QString& key, const QString& secret);

    QString m_path;
};
