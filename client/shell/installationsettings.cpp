#include "installationsettings.h"

#include "dataprotection.h"
#include "inifile.h"
#include "programfolder.h"

#include <QDir>
#include <QFileInfo>
#include <stdexcept>

namespace {

// Marks a value as encrypted; Base64 follows it. readSecret refuses a non-empty value without it,
// so changing it makes stored passwords unreadable until they are written again.
const QString SecretPrefix = QStringLiteral("enc1:");

const QString Directory = QStringLiteral("Directory");
const QString Fallback = QStringLiteral("Fallback");
const QString Erp = QStringLiteral("ERP");

std::runtime_error settingsError(const QString& text)
{
    return std::runtime_error(text.toStdString());
}

// Gives the text that ties a password to its place, for example
// "b2b-installation:Fallback/Password". Renaming a section or key, or altering this pattern,
// leaves the passwords already stored undecipherable.
QByteArray purpose(const QString& section, const QString& key)
{
    return QStringLiteral("b2b-installation:%1/%2").arg(section, key).toUtf8();
}

// "30" gives 30, while an empty text, "abc", "0", "-5" or a number too large for int gives the
// second argument.
int positive(const QString& text, int otherwise)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok && value > 0 ? value : otherwise;
}

} // namespace

QString DirectorySettings::connectionString() const
{
    QString text = QStringLiteral("Data Source=%1;Initial Catalog=%2;User ID=%3;Password=%4")
                       .arg(server, database, user, password);
    if (engine == DatabaseEngine::MySql && encrypted)
        text += QStringLiteral(";Encrypt=yes;Certificate Authority=") +
                ConnectionString::quoted(certificateAuthority);
    return text;
}

bool DirectorySettings::isLoopback(const QString& server)
{
    QString host = server.section(QLatin1Char(','), 0, 0).trimmed();
    if (host.startsWith(QLatin1Char('[')) && host.endsWith(QLatin1Char(']')))
        host = host.mid(1, host.size() - 2);
    return host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 ||
           host.startsWith(QLatin1String("127.")) || host == QLatin1String("::1");
}

EngineRoute DirectorySettings::route() const
{
    EngineRoute route;
    route.engine = engine;
    route.loginTimeoutSeconds = loginTimeoutSeconds;
    return route;
}

QString InstallationSettings::defaultPath()
{
    const QString chosen = qEnvironmentVariable("B2B_INSTALLATION_SETTINGS");
    return chosen.isEmpty() ? ProgramFolder::filePath(QStringLiteral("installation.ini")) : chosen;
}

InstallationSettings::InstallationSettings(const QString& path) : m_path(path) {}

QString InstallationSettings::keyFile() const
{
    const QString name = IniFile(m_path).readString(QStringLiteral("Security"), QStringLiteral("KeyFile"),
                                                    QStringLiteral("installation.key"));
    // An absolute KeyFile is kept; a relative one is joined to the settings file's folder, not the
    // working folder, so the same key is found wherever the program is started from.
    return QFileInfo(m_path).absoluteDir().absoluteFilePath(name);
}

// These spellings are what the INI file stores and what engineFromName compares with, so a new
// engine needs a case here and a place in that function's list.
QString InstallationSettings::engineName(DatabaseEngine engine)
{
    switch (engine) {
    case DatabaseEngine::SqlServer:
        return QStringLiteral("SqlServer");
    case DatabaseEngine::StandIn:
        return QStringLiteral("StandIn");
    case DatabaseEngine::MySql:
        return QStringLiteral("MySql");
    }
    return QString();
}

// Case is ignored, so "mysql" gives MySql. A text that matches no name, an empty one included,
// throws instead of choosing a default.
DatabaseEngine InstallationSettings::engineFromName(const QString& name)
{
    for (DatabaseEngine engine : {DatabaseEngine::SqlServer, DatabaseEngine::StandIn, DatabaseEngine::MySql})
        if (name.compare(engineName(engine), Qt::CaseInsensitive) == 0)
            return engine;
    throw settingsError(QStringLiteral("Bilinmeyen veritabanı motoru: %1").arg(name));
}

QString InstallationSettings::readSecret(const QString& section, const QString& key) const
{
    const QString stored = IniFile(m_path).readString(section, key);
    // An empty value stands for an empty password and returns before the prefix test, so no key
    // file is needed for it.
    if (stored.isEmpty())
        return QString();
    if (!stored.startsWith(SecretPrefix))
        throw settingsError(
            QStringLiteral("Kurulum ayarlarında [%1] %2 şifrelenmemiş; b2b-admin ile yeniden yazılmalı.")
                .arg(section, key));
    // With this option a damaged Base64 text yields an empty array instead of bytes decoded around
    // the bad characters.
    const QByteArray sealed = QByteArray::fromBase64(stored.mid(SecretPrefix.size()).toLatin1(),
                                                     QByteArray::AbortOnBase64DecodingErrors);
    const std::optional<QByteArray> plain = DataProtection(keyFile(), DataProtection::KeyAccess::AsInstalled)
                                                .unprotect(sealed, purpose(section, key));
    if (!plain)
        throw settingsError(QStringLiteral("Kurulum ayarlarındaki [%1] %2 çözülemedi (anahtar dosyası: %3).")
                                .arg(section, key, keyFile()));
    return QString::fromUtf8(*plain);
}

void InstallationSettings::writeSecret(const QString& section, const QString& key, const QString& secret)
{
    IniFile ini(m_path);
    // An empty password is stored without prefix or encryption, the form readSecret turns back
    // into an empty password.
    if (secret.isEmpty()) {
        ini.writeString(section, key, QString());
        return;
    }
    const QByteArray sealed = DataProtection(keyFile(), DataProtection::KeyAccess::AsInstalled)
                                  .protect(secret.toUtf8(), purpose(section, key));
    ini.writeString(section, key, SecretPrefix + QString::fromLatin1(sealed.toBase64()));
}

DirectorySettings InstallationSettings::directory() const
{
    const IniFile ini(m_path);
    if (!ini.exists())
        throw settingsError(QStringLiteral("Kurulum ayarları bulunamadı: %1").arg(m_path));
    if (!ini.sections().contains(Directory, Qt::CaseInsensitive))
        throw settingsError(QStringLiteral("Kurulum ayarlarında dizin bağlantısı yok: %1").arg(m_path));
    DirectorySettings settings;
    settings.engine =
        engineFromName(ini.readString(Directory, QStringLiteral("Engine"), QStringLiteral("MySql")));
    settings.server = ini.readString(Directory, QStringLiteral("Server"));
    settings.database = ini.readString(Directory, QStringLiteral("Database"));
    settings.user = ini.readString(Directory, QStringLiteral("User"));
    settings.password = readSecret(Directory, QStringLiteral("Password"));
    settings.loginTimeoutSeconds = positive(ini.readString(Directory, QStringLiteral("LoginTimeout")), 15);
    const QString tls = ini.readString(Directory, QStringLiteral("Tls"));
    settings.encrypted = tls.isEmpty() ? !DirectorySettings::isLoopback(settings.server)
                                       : tls.compare(QLatin1String("off"), Qt::CaseInsensitive) != 0;
    const QString authority = ini.readString(Directory, QStringLiteral("CertificateAuthority"));
    if (!authority.isEmpty())
        settings.certificateAuthority = QFileInfo(m_path).absoluteDir().absoluteFilePath(authority);
    return settings;
}

// Works like directory(), but this section has no engine or timeout; those of the ERP connection
// come from erpRoute().
FallbackSettings InstallationSettings::fallback() const
{
    const IniFile ini(m_path);
    if (!ini.exists())
        throw settingsError(QStringLiteral("Kurulum ayarları bulunamadı: %1").arg(m_path));
    if (!ini.sections().contains(Fallback, Qt::CaseInsensitive))
        throw settingsError(QStringLiteral("Kurulum ayarlarında yedek bağlantı yok: %1").arg(m_path));
    FallbackSettings settings;
    settings.dataSource = ini.readString(Fallback, QStringLiteral("DataSource"));
    settings.database = ini.readString(Fallback, QStringLiteral("Database"));
    settings.user = ini.readString(Fallback, QStringLiteral("User"));
    settings.password = readSecret(Fallback, QStringLiteral("Password"));
    return settings;
}

EngineRoute InstallationSettings::erpRoute() const
{
    const IniFile ini(m_path);
    EngineRoute route;
    route.engine = engineFromName(ini.readString(Erp, QStringLiteral("Engine"), QStringLiteral("SqlServer")));
    route.odbcDriver = ini.readString(Erp, QStringLiteral("OdbcDriver"), route.odbcDriver);
    const QString folder = ini.readString(Erp, QStringLiteral("StandInFolder"));
    if (!folder.isEmpty())
        route.standInFolder = QFileInfo(m_path).absoluteDir().absoluteFilePath(folder);
    route.loginTimeoutSeconds =
        positive(ini.readString(Erp, QStringLiteral("LoginTimeout")), route.loginTimeoutSeconds);
    route.odbcAttributes = ini.readString(Erp, QStringLiteral("OdbcAttributes"));
    route.requireEncryption = ini.readString(Erp, QStringLiteral("RequireEncryption"))
                                  .compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0;
    const QString authorities = ini.readString(Erp, QStringLiteral("CertificateAuthorities"));
    if (!authorities.isEmpty())
        route.certificateAuthorityFile = QFileInfo(m_path).absoluteDir().absoluteFilePath(authorities);
    return route;
}

QString InstallationSettings::supplierWebPage() const
{
    return IniFile(m_path).readString(QStringLiteral("Supplier"), QStringLiteral("WebPage"));
}

void InstallationSettings::writeDirectory(const DirectorySettings& settings)
{
    IniFile ini(m_path);
    ini.writeString(Directory, QStringLiteral("Engine"), engineName(settings.engine));
    ini.writeString(Directory, QStringLiteral("Server"), settings.server);
    ini.writeString(Directory, QStringLiteral("Database"), settings.database);
    ini.writeString(Directory, QStringLiteral("User"), settings.user);
    writeSecret(Directory, QStringLiteral("Password"), settings.password);
    ini.writeInteger(Directory, QStringLiteral("LoginTimeout"), settings.loginTimeoutSeconds);
    ini.writeString(Directory, QStringLiteral("Tls"),
                    settings.encrypted ? QStringLiteral("on") : QStringLiteral("off"));
    ini.writeString(Directory, QStringLiteral("CertificateAuthority"), settings.certificateAuthority);
}

void InstallationSettings::writeFallback(const FallbackSettings& settings)
{
    IniFile ini(m_path);
    ini.writeString(Fallback, QStringLiteral("DataSource"), settings.dataSource);
    ini.writeString(Fallback, QStringLiteral("Database"), settings.database);
    ini.writeString(Fallback, QStringLiteral("User"), settings.user);
    writeSecret(Fallback, QStringLiteral("Password"), settings.password);
}

void InstallationSettings::writeErpRoute(const EngineRoute& route)
{
    IniFile ini(m_path);
    ini.writeString(Erp, QStringLiteral("Engine"), engineName(route.engine));
    ini.writeString(Erp, QStringLiteral("OdbcDriver"), route.odbcDriver);
    ini.writeString(Erp, QStringLiteral("StandInFolder"), route.standInFolder);
    ini.writeInteger(Erp, QStringLiteral("LoginTimeout"), route.loginTimeoutSeconds);
    ini.writeString(Erp, QStringLiteral("OdbcAttributes"), route.odbcAttributes);
    ini.writeString(Erp, QStringLiteral("RequireEncryption"),
                    route.requireEncryption ? QStringLiteral("yes") : QStringLiteral("no"));
    ini.writeString(Erp, QStringLiteral("CertificateAuthorities"), route.certificateAuthorityFile);
}

void InstallationSettings::writeSupplierWebPage(const QString& address)
{
    // The login's bottom strip reads this value when clicked and opens nothing while it is empty.
    IniFile(m_path).writeString(QStringLiteral("Supplier"), QStringLiteral("WebPage"), address);
}
