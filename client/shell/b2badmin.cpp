// b2b-admin: writes the installation settings of the client (installation.ini beside the
// program, or the file given with --settings). Passwords are read from the terminal without
// echo, or from the first line of standard input, and stored encrypted with the installation
// key; they never appear on a command line or in the file in clear.

#include "connectionstring.h"
#include "consolepassword.h"
#include "dataprotection.h"
#include "installationsettings.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

namespace {

QTextStream& out()
{
    // Made on first use and destroyed at normal exit, when text still buffered is written out.
    static QTextStream stream(stdout);
    return stream;
}

QTextStream& err()
{
    static QTextStream stream(stderr);
    return stream;
}

// A raw string, printed with its line breaks and indents as they stand here. It goes to the
// standard output for --help and to the error output after a command line that cannot be used.
const char* Usage = R"(Usage:
  b2b-admin [--settings FILE] directory --engine mysql|standin --server HOST[,PORT]
            --database NAME --user USER [--no-password] [--login-timeout SECONDS]
            [--tls on|off] [--tls-ca FILE]
  b2b-admin [--settings FILE] fallback --data-source SERVER\INSTANCE,PORT --database NAME
            --user USER [--no-password]
  b2b-admin [--settings FILE] erp --engine sqlserver|standin [--odbc-driver NAME]
            [--odbc-attributes "KEY=VALUE;..."] [--encryption required|driver] [--ca-file FILE]
            [--standin-folder DIR] [--login-timeout SECONDS]
  b2b-admin [--settings FILE] supplier --web-page ADDRESS
  b2b-admin [--settings FILE] show
  b2b-admin [--settings FILE] adopt-key

The password of "directory" and "fallback" is asked on the terminal (not echoed) or read from
the first line of standard input. It is stored encrypted with the installation key, the file
named by [Security] KeyFile (installation.key beside the settings by default); the key file is
made when missing, readable by its owner only: give the client's users read access to it
(for example chgrp b2b installation.key && chmod 640 installation.key).
"adopt-key" takes the installation key as the distributor's release machine wrote it (the key
itself) into this computer's form: on Windows sealed with the computer's data protection, so that
a copy of the file on another computer reads nothing. The Windows installer runs it once.
For an embedded directory (--engine standin) --database is the directory database file.
The MySQL directory is reached over TLS, the server's certificate checked against --tls-ca
(the certificate of the authority that signed the directory server's certificate, in PEM, copied
beside the settings as directory-ca.pem): the directory row carries the ERP password. The client
checks that the authority signed the server's certificate but not the host name in it, so give an
authority of your own that signs the directory server's certificate only, never a public one. TLS is on by default, except for a server on this
computer (localhost, 127.0.0.1, ::1); --tls off sends everything in clear.

--odbc-driver is the ODBC driver's name or library: FreeTDS (the default) or, for example,
"ODBC Driver 18 for SQL Server". --odbc-attributes adds the driver's own keywords to every ERP
connection; an empty value removes them. Microsoft's driver encrypts by default and checks the
server's certificate: "Encrypt=yes" with a trusted certificate, or "Encrypt=yes;
TrustServerCertificate=yes" for a self-signed one (the channel is then encrypted but the server
is not verified). FreeTDS: "Encryption=require" (or "request", "off").
--encryption required asks each driver for an encrypted session whose server certificate is
checked: Microsoft's driver "Encrypt=yes;TrustServerCertificate=no" (the system's trusted
authorities), FreeTDS "Encryption=require" with the authorities of --ca-file (FreeTDS 1.3 checks
no certificate without one, and by default encrypts only the login); "driver" leaves it to the
driver and the attributes. An empty --ca-file removes it.
)";

// Both callers ask for it after their required options are checked, so a forgotten option fails
// before anybody types a password.
QString readPassword()
{
    return Platform::readConsolePassword("Password: ");
}

// The connection strings carry values as they are, split at ';'.
void requireUsable(const QString& what, const QString& value)
{
    // A value such as "abc;PORT=1" would otherwise be read back as two entries, the second
    // overriding or adding a setting.
    if (value.contains(QLatin1Char(';')))
        throw std::runtime_error(QStringLiteral("%1 may not contain ';'.").arg(what).toStdString());
}

// A fallback password the ERP's ODBC driver cannot carry is refused now rather than at the
// dealer's login.
void requireCarriedByDriver(const QString& odbcDriver, const QString& password)
{
    // An empty answer means the driver can carry the password; otherwise the answer is itself the
    // message to show.
    const QString problem = ConnectionString::unusablePassword(odbcDriver, password);
    if (!problem.isEmpty())
        throw std::runtime_error(problem.toStdString());
}

// "KEY=VALUE;KEY=VALUE": the driver's own keywords; what the client sets itself (server, database,
// login, application) cannot be given again here.
QString odbcAttributes(const QString& text)
{
    // Kept in capitals because the key is compared in capitals, so "server=x" is refused just as
    // "SERVER=x" is.
    static const QStringList own{"DRIVER", "DSN", "SERVER", "PORT", "DATABASE", "UID", "PWD", "WSID", "APP"};
    QStringList attributes;
    // Empty parts are skipped, so a trailing ';' does no harm, and an empty text gives an empty
    // result, which is how --odbc-attributes "" removes the stored keywords.
    for (const QString& part : text.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString key = part.section(QLatin1Char('='), 0, 0).trimmed();
        // ODBC uses braces to quote a value that may itself hold ';'. The split above would cut
        // such a value in two, so an opening brace is refused.
        if (!part.contains(QLatin1Char('=')) || key.isEmpty() || part.contains(QLatin1Char('{')))
            throw std::runtime_error(
                QStringLiteral("ODBC özniteliği ANAHTAR=DEĞER biçiminde olmalı: %1").arg(part).toStdString());
        if (own.contains(key.toUpper()))
            throw std::runtime_error(
                QStringLiteral("%1 bağlantı ayarlarından gelir; ODBC özniteliği olarak verilemez.")
                    .arg(key)
                    .toStdString());
        // Everything after the first '=' belongs to the value, so "A=b=c" keeps the value "b=c".
        // Blanks around key and value go: "Encrypt=yes; TrustServerCertificate=yes" becomes
        // "Encrypt=yes;TrustServerCertificate=yes".
        attributes << key + QLatin1Char('=') + part.section(QLatin1Char('='), 1).trimmed();
    }
    return attributes.join(QLatin1Char(';'));
}

// An option given with an empty value counts as missing, because parser.value() answers an empty
// text in both cases. Options that may be empty are read from the parser directly instead.
QString required(const QCommandLineParser& parser, const QString& option)
{
    const QString value = parser.value(option);
    if (value.isEmpty())
        throw std::runtime_error(QStringLiteral("--%1 is required.").arg(option).toStdString());
    return value;
}

// The fallback value applies only when the option is absent. A value that is given but wrong
// ("abc", "0", "-5", or a number too large for an int) throws rather than being replaced quietly.
int timeout(const QCommandLineParser& parser, int otherwise)
{
    if (!parser.isSet(QStringLiteral("login-timeout")))
        return otherwise;
    bool ok = false;
    const int seconds = parser.value(QStringLiteral("login-timeout")).toInt(&ok);
    if (!ok || seconds <= 0)
        throw std::runtime_error("--login-timeout takes a positive number of seconds.");
    return seconds;
}

// --tls and --tls-ca of "directory": TLS on unless switched off or the server is on this computer,
// and then only with a certificate authority that can be read.
const QString DirectoryCertificateAuthority = QStringLiteral("directory-ca.pem");

// Needs the engine and the server already filled in, as both decide whether TLS is on. It sets the
// two TLS fields of d and, with TLS on, puts the authority's certificate beside the settings file.
void tlsSettings(const QCommandLineParser& parser, const QString& settingsFile, DirectorySettings& d)
{
    const QString tls = parser.value(QStringLiteral("tls")).toLower();
    if (!tls.isEmpty() && tls != QLatin1String("on") && tls != QLatin1String("off"))
        throw std::runtime_error("--tls takes on or off.");
    // For mysql on localhost, no --tls gives off and --tls on gives on; for mysql on another
    // computer, no --tls gives on. The embedded engine is off whatever --tls says.
    d.encrypted = d.engine == DatabaseEngine::MySql &&
                  (tls.isEmpty() ? !DirectorySettings::isLoopback(d.server) : tls == QLatin1String("on"));
    // With TLS off, --tls-ca is not looked at and no certificate is copied.
    if (!d.encrypted)
        return;
    const QString authority = parser.value(QStringLiteral("tls-ca"));
    if (authority.isEmpty())
        throw std::runtime_error(
            "TLS to the directory needs --tls-ca FILE: the certificate of the authority that signed the "
            "directory server's certificate (or --tls off to send the ERP password in clear).");
    QFile file(authority);
    // Reads at most 1 << 20 = 1048576 bytes. A file that cannot be opened leaves the array empty,
    // so it fails the marker test below and gets the same message as a file in another format,
    // such as binary DER.
    const QByteArray pem = file.open(QIODevice::ReadOnly) ? file.read(1 << 20) : QByteArray();
    if (!pem.contains("-----BEGIN CERTIFICATE-----"))
        throw std::runtime_error(
            QStringLiteral("--tls-ca %1 is not a readable PEM certificate.").arg(authority).toStdString());
    // Kept beside the settings under a name of its own, so that it travels with them into the
    // package and the dealers' program folders.
    const QString copy = QFileInfo(settingsFile).absoluteDir().filePath(DirectoryCertificateAuthority);
    QFile target(copy);
    // When --tls-ca already names the copy beside the settings, the left side is false and the
    // file is not opened for writing, so the command can be repeated with the kept certificate.
    // Otherwise an old copy is replaced, and a short write is an error.
    if (QFileInfo(copy) != QFileInfo(authority) &&
        (!target.open(QIODevice::WriteOnly | QIODevice::Truncate) || target.write(pem) != pem.size()))
        throw std::runtime_error(QStringLiteral("%1 cannot be written.").arg(copy).toStdString());
    // The bare name is stored, not the path that was typed, so the entry does not depend on the
    // folder it was written in.
    d.certificateAuthority = DirectoryCertificateAuthority;
}

// Tells only whether a secret is set; neither its text nor its length reaches the output.
QString masked(const QString& secret)
{
    return secret.isEmpty() ? QStringLiteral("(empty)") : QStringLiteral("(set, encrypted)");
}

// The directory and fallback sections are each read in a try block of their own, so one that
// cannot be read prints its error in its place and the others still follow. The ERP and supplier
// lines have no such block: an exception there ends the command through main().
void show(const InstallationSettings& settings)
{
    out() << "Settings file: " << settings.path() << "\n";
    out() << "Key file:      " << settings.keyFile() << "\n";
    try {
        const DirectorySettings d = settings.directory();
        out() << "[Directory] engine " << InstallationSettings::engineName(d.engine) << ", server "
              << d.server << ", database " << d.database << ", user " << d.user << ", password "
              << masked(d.password) << ", login time-out " << d.loginTimeoutSeconds << " s, TLS "
              << (d.encrypted ? QStringLiteral("on, CA ") + d.certificateAuthority : QStringLiteral("off"))
              << "\n";
    } catch (const std::exception& e) {
        out() << "[Directory] " << e.what() << "\n";
    }
    try {
        const FallbackSettings f = settings.fallback();
        out() << "[Fallback] data source " << f.dataSource << ", database " << f.database << ", user "
              << f.user << ", password " << masked(f.password) << "\n";
    } catch (const std::exception& e) {
        out() << "[Fallback] " << e.what() << "\n";
    }
    const EngineRoute route = settings.erpRoute();
    out() << "[ERP] engine " << InstallationSettings::engineName(route.engine) << ", ODBC driver "
          << route.odbcDriver << ", ODBC attributes " << route.odbcAttributes << ", encryption "
          << (route.requireEncryption ? "required" : "as the driver does") << ", certificate authorities "
          << route.certificateAuthorityFile << ", stand-in folder " << route.standInFolder
          << ", login time-out " << route.loginTimeoutSeconds << " s\n";
    out() << "[Supplier] web page " << settings.supplierWebPage() << "\n";
}

// Carries out one command and gives the exit code: 0 when done, 2 when the command line does not
// parse, does not hold exactly one command or names an unknown one. Wrong or missing option values
// are thrown instead and become 1 in main(). The commands that change settings collect and check
// their values first and write them last, so a refused value leaves that section as it was.
int run(const QStringList& arguments)
{
    QCommandLineParser parser;
    // Lets "-engine mysql" mean the same as "--engine mysql"; by default Qt would read it as a row
    // of one-letter options.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    // One set of options serves all the commands, and each takes a value. An option the chosen
    // command does not read is accepted and has no effect.
    for (const char* name :
         {"settings", "engine", "server", "database", "user", "data-source", "odbc-driver", "standin-folder",
          "login-timeout", "web-page", "odbc-attributes", "tls", "tls-ca", "encryption", "ca-file"})
        parser.addOption(QCommandLineOption(QString::fromLatin1(name), QString(), QStringLiteral("value")));
    parser.addOption(QCommandLineOption(QStringLiteral("no-password")));
    parser.addOption(QCommandLineOption(QStringList{QStringLiteral("h"), QStringLiteral("help")}));
    parser.addPositionalArgument(QStringLiteral("command"), QString());
    // parse() only reports an error, where process() would end the program itself; that leaves the
    // message and the exit code to this function.
    if (!parser.parse(arguments)) {
        err() << parser.errorText() << "\n" << Usage;
        return 2;
    }
    // Exactly one command is allowed, so a stray word, such as a password typed after the command,
    // is refused. Asked-for help is a success on the standard output; the same text after a
    // mistake goes to the error output with code 2.
    if (parser.isSet(QStringLiteral("help")) || parser.positionalArguments().size() != 1) {
        (parser.isSet(QStringLiteral("help")) ? out() : err()) << Usage;
        return parser.isSet(QStringLiteral("help")) ? 0 : 2;
    }
    const QString command = parser.positionalArguments().constFirst();
    // A relative --settings path is taken from the current folder. Making it absolute also makes
    // the closing "Written:" line show the full place.
    const QString file = parser.isSet(QStringLiteral("settings"))
                             ? QFileInfo(parser.value(QStringLiteral("settings"))).absoluteFilePath()
                             : InstallationSettings::defaultPath();
    InstallationSettings settings(file);

    if (command == QLatin1String("directory")) {
        // Starts from the defaults, not from the stored section, so the command has to be given in
        // full each time: leaving out --login-timeout sets 15 seconds again, whatever was stored.
        DirectorySettings d;
        d.engine = InstallationSettings::engineFromName(required(parser, QStringLiteral("engine")));
        if (d.engine == DatabaseEngine::SqlServer)
            throw std::runtime_error("The directory is a MySQL database (or an embedded one: standin).");
        d.database = required(parser, QStringLiteral("database"));
        // The embedded directory is a file, so its path is made absolute and no longer depends on
        // the folder the command ran in. It has no server, and --server is not asked for.
        if (d.engine == DatabaseEngine::StandIn)
            d.database = QFileInfo(d.database).absoluteFilePath();
        else
            d.server = required(parser, QStringLiteral("server"));
        // May stay empty, unlike the fallback user, which is required.
        d.user = parser.value(QStringLiteral("user"));
        d.loginTimeoutSeconds = timeout(parser, 15);
        // Comes after engine and server, which it reads, and before the password, so that a
        // certificate problem shows up before anything has to be typed.
        tlsSettings(parser, settings.path(), d);
        d.password = parser.isSet(QStringLiteral("no-password")) ? QString() : readPassword();
        // The password is checked here too, since it travels in the same connection string as the
        // rest.
        for (const QString& value : {d.server, d.database, d.user, d.password, d.certificateAuthority})
            requireUsable(QStringLiteral("A directory setting"), value);
        settings.writeDirectory(d);
    } else if (command == QLatin1String("fallback")) {
        FallbackSettings f;
        f.dataSource = required(parser, QStringLiteral("data-source"));
        f.database = required(parser, QStringLiteral("database"));
        f.user = required(parser, QStringLiteral("user"));
        f.password = parser.isSet(QStringLiteral("no-password")) ? QString() : readPassword();
        for (const QString& value : {f.dataSource, f.database, f.user, f.password})
            requireUsable(QStringLiteral("A fallback setting"), value);
        // Judged by the ERP driver stored at this moment. The erp command makes the same test when
        // the driver changes, so the pair is checked whichever of the two commands runs last.
        requireCarriedByDriver(settings.erpRoute().odbcDriver, f.password);
        settings.writeFallback(f);
    } else if (command == QLatin1String("erp")) {
        // Starts from the stored route: driver, attributes, encryption, authority file and
        // time-out keep their values unless their option is given. The engine must be named each
        // time.
        EngineRoute route = settings.erpRoute();
        route.engine = InstallationSettings::engineFromName(required(parser, QStringLiteral("engine")));
        if (route.engine == DatabaseEngine::MySql)
            throw std::runtime_error("The ERP runs on SQL Server (or the stand-in: standin).");
        // isSet() rather than a test for an empty value: an option given as "" clears the stored
        // setting, while one left out keeps it.
        if (parser.isSet(QStringLiteral("odbc-driver")))
            route.odbcDriver = parser.value(QStringLiteral("odbc-driver"));
        if (parser.isSet(QStringLiteral("odbc-attributes")))
            route.odbcAttributes = odbcAttributes(parser.value(QStringLiteral("odbc-attributes")));
        if (parser.isSet(QStringLiteral("encryption"))) {
            const QString encryption = parser.value(QStringLiteral("encryption"));
            if (encryption != QLatin1String("required") && encryption != QLatin1String("driver"))
                throw std::runtime_error("--encryption takes required or driver.");
            route.requireEncryption = encryption == QLatin1String("required");
        }
        if (parser.isSet(QStringLiteral("ca-file"))) {
            const QString file = parser.value(QStringLiteral("ca-file"));
            // An empty value removes the stored authority file and must not go through
            // absoluteFilePath(), so it is handled apart.
            route.certificateAuthorityFile = file.isEmpty() ? QString() : QFileInfo(file).absoluteFilePath();
        }
        // Tested on the finished route, old and new values together. With "required" already
        // stored, switching to FreeTDS without an authority file is refused, and so is removing
        // the file with --ca-file "" while FreeTDS is in use.
        if (route.requireEncryption &&
            ConnectionString::driverFamily(route.odbcDriver) == OdbcDriverFamily::FreeTds &&
            route.certificateAuthorityFile.isEmpty())
            throw std::runtime_error("FreeTDS checks the server's certificate only with --ca-file.");
        QString fallbackPassword;
        try {
            // If this throws a runtime_error, the password stays empty and the command goes on, so
            // the ERP route can be set up before the fallback connection.
            fallbackPassword = settings.fallback().password;
        } catch (const std::runtime_error&) {
            // No fallback connection yet: its command checks the password when it is given.
        }
        requireCarriedByDriver(route.odbcDriver, fallbackPassword);
        // Not kept from the stored route, unlike the options above: without --standin-folder the
        // folder is emptied, so a run that still needs it has to name it again.
        route.standInFolder =
            parser.isSet(QStringLiteral("standin-folder"))
                ? QFileInfo(parser.value(QStringLiteral("standin-folder"))).absoluteFilePath()
                : QString();
        // The stored time-out is passed as the value to use when the option is absent, so it
        // survives; the directory command passes a fixed 15 instead.
        route.loginTimeoutSeconds = timeout(parser, route.loginTimeoutSeconds);
        settings.writeErpRoute(route);
    } else if (command == QLatin1String("supplier")) {
        settings.writeSupplierWebPage(required(parser, QStringLiteral("web-page")));
    } else if (command == QLatin1String("adopt-key")) {
        // Works on the key file alone and leaves the settings unwritten, hence its own closing
        // line and early return.
        DataProtection(settings.keyFile(), DataProtection::KeyAccess::AsInstalled).adoptKeyFile();
        out() << "Adopted: " << settings.keyFile() << "\n";
        return 0;
    } else if (command == QLatin1String("show")) {
        show(settings);
        return 0;
    } else {
        err() << "Unknown command: " << command << "\n" << Usage;
        return 2;
    }
    // Reached only after directory, fallback, erp or supplier has written its section; a failure
    // throws past it, so the line is not printed for a refused command.
    out() << "Written: " << settings.path() << "\n";
    return 0;
}

} // namespace

// Turns every std::exception from run() into one line on the error output and exit code 1, so a
// calling script can tell a refused value or failed write from a misused command line, which gives
// 2.
int main(int argc, char* argv[])
{
    // Must exist before QCoreApplication::arguments() is asked for, which reads the command line
    // from it.
    QCoreApplication application(argc, argv);
    try {
        return run(QCoreApplication::arguments());
    } catch (const std::exception& error) {
        err() << "b2b-admin: " << error.what() << "\n";
        return 1;
    }
}
