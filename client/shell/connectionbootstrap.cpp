#include "connectionbootstrap.h"

#include "computername.h"
#include "connection.h"
#include "connectionfailure.h"
#include "databaseerror.h"
#include "decimaltext.h"
#include "directorylookup.h"
#include "directoryrow.h"
#include "erpconnectionstring.h"
#include "erpsessionopener.h"
#include "inifile.h"
#include "installationsettings.h"
#include "messageservice.h"
#include "programend.h"
#include "programfolder.h"
#include "shellopen.h"
#include "tdm.h"
#include "updateattempts.h"

#include <QDir>
#include <QFileInfo>
#include <chrono>
#include <cmath>
#include <stdexcept>

const QString ConnectionBootstrap::Distributor = QStringLiteral("Velmora Ruv");

namespace {

bool sameRoute(const EngineRoute& a, const EngineRoute& b)
{
    return a.engine == b.engine && a.odbcDriver == b.odbcDriver && a.standInFolder == b.standInFolder &&
           a.loginTimeoutSeconds == b.loginTimeoutSeconds;
}

} // namespace

ConnectionBootstrap::ConnectionBootstrap(TDM* dataModule, std::function<void(const QString&)> titles)
    : m_dm(dataModule), m_titles(std::move(titles))
{
}

QString ConnectionBootstrap::windowTitle(double release, const QLocale& locale)
{
    return Distributor + QStringLiteral(" B2B v") + DecimalText::shortest(release, locale);
}

bool ConnectionBootstrap::isNewerRelease(double announced)
{
    return std::llround(announced * 1e6) > std::llround(BuiltInRelease * 1e6);
}

QString ConnectionBootstrap::morvantIniPath()
{
    return QDir::cleanPath(QDir::current().absoluteFilePath(QStringLiteral("../morvant.ini")));
}

QString ConnectionBootstrap::updaterPath()
{
#ifdef Q_OS_WIN
    return ProgramFolder::filePath(QStringLiteral("Update.exe"));
#else
    return ProgramFolder::filePath(QStringLiteral("Update"));
#endif
}

void ConnectionBootstrap::openErpSession(const QString& connectionString)
{
    Connection* erp = m_dm->ErpConnection;
    // The provider refuses a new string on an open session ("Operation is not allowed when the
    // object is open."): when the route changed since the last activation (the directory
    // answered then and not now, or the other way round) the session is closed first, without
    // the data module's reopening, which would bring the old route back. The same string
    // changes nothing and an open session stays open.
    if (erp->isOpen() && erp->connectionString() != connectionString) {
        const bool reopens = erp->reopensAfterDisconnect();
        erp->setReopenAfterDisconnect(false);
        erp->close();
        erp->setReopenAfterDisconnect(reopens);
    }
    // Which engine stands behind the provider is the installation's; it can only change while
    // the session is closed.
    if (!erp->isOpen()) {
        const EngineRoute route = InstallationSettings().erpRoute();
        if (!sameRoute(erp->engineRoute(), route))
            erp->setEngineRoute(route);
    }
    erp->setConnectionString(connectionString);
    ErpSessionOpener::open(*erp);
}

std::optional<DirectoryRow> ConnectionBootstrap::readDirectory(std::optional<ConnectionFailure>& failure)
{
    DirectorySettings settings;
    try {
        settings = InstallationSettings().directory();
    } catch (const std::exception& error) {
        failure = ConnectionFailure(ConnectionFailure::Server::Directory, ConnectionFailure::Reason::Settings,
                                    QString::fromUtf8(error.what()));
        return std::nullopt;
    }
    DirectoryLookup::Outcome outcome = DirectoryLookup::read(
        settings, std::chrono::seconds(settings.loginTimeoutSeconds), [] { return ProgramEnd::requested(); });
    failure = outcome.failure;
    return outcome.row;
}

void ConnectionBootstrap::connectFromDirectory(const DirectoryRow& row)
{
    QString password = row.sqlPassword;
    QString user = row.sqlUser;
    QString catalog = row.sqlData;
    QString source = row.dataSource();
    const QString morvant = morvantIniPath();
    if (QFileInfo::exists(morvant)) {
        // The file decides all four values; a missing key is empty, never the directory's.
        const IniFile ini(morvant);
        password = ini.readString(QStringLiteral("SQL"), QStringLiteral("Pass"));
        user = ini.readString(QStringLiteral("SQL"), QStringLiteral("Username"));
        catalog = ini.readString(QStringLiteral("SQL"), QStringLiteral("Data"));
        source = ini.readString(QStringLiteral("SQL"), QStringLiteral("Server"));
    }
    openErpSession(ErpConnectionString::build(password, user, catalog, source, Platform::computerName()));
}

void ConnectionBootstrap::connectFromFallback()
{
    const FallbackSettings fallback = InstallationSettings().fallback();
    openErpSession(ErpConnectionString::build(fallback.password, fallback.user, fallback.database,
                                              fallback.dataSource, Platform::computerName()));
}

ConnectionBootstrap::Outcome ConnectionBootstrap::run()
{
    std::optional<ConnectionFailure> directoryFailure;
    const std::optional<DirectoryRow> row = readDirectory(directoryFailure);
    if (ProgramEnd::requested())
        return Outcome::Ending; // the dealer closed the login while the directory was read

    QString failedRoutes; // the driver's words of each route that failed, for the detail
    bool connected = false;
    if (row) {
        try {
            connectFromDirectory(*row);
            connected = true;
        } catch (const std::exception& error) {
            // Whatever failed (settings file, ERP server), the fallback connection is tried.
            failedRoutes = QString::fromUtf8(error.what()).trimmed() + QLatin1Char('\n');
        }
    } else {
        failedRoutes = directoryFailure->detail() + QLatin1Char('\n');
    }
    if (!connected) {
        try {
            connectFromFallback();
        } catch (const std::exception& error) {
            if (ProgramEnd::requested())
                return Outcome::Ending; // closed while the session was being opened
            // The fallback was the last road: the dealer reads why in Turkish, the drivers'
            // words of every road that was tried below it. No titles, no release check.
            const QString text = QString::fromUtf8(error.what());
            // Anything but the driver's error is the installation's (settings, key file).
            const ConnectionFailure erp =
                dynamic_cast<const DatabaseError*>(&error)
                    ? ConnectionFailure::fromDriverText(ConnectionFailure::Server::Erp, text)
                    : ConnectionFailure(ConnectionFailure::Server::Erp, ConnectionFailure::Reason::Settings,
                                        text);
            Messages().showFailure(erp.message(), failedRoutes + erp.detail());
            return Outcome::Failed;
        }
    }
    if (ProgramEnd::requested())
        return Outcome::Ending;
    // The release that runs, not the one the directory announces: after a failed update the
    // two differ, and the title must not claim the newer one.
    m_titles(windowTitle(BuiltInRelease));

    if (!row) {
        // Without the directory the release cannot be checked, and the client does not run
        // unchecked; the dealer learns why before it ends.
        Messages().showFailure(directoryFailure->message() + QStringLiteral(" Program kapatılacak."),
                               directoryFailure->detail());
        ProgramEnd::request();
        return Outcome::Ending;
    }
    return checkRelease(*row);
}

ConnectionBootstrap::Outcome ConnectionBootstrap::checkRelease(const DirectoryRow& row)
{
    // The row read at the start of this run: a second read would only double the wait on a slow
    // directory, and the round trip on every start.
    if (!isNewerRelease(row.appVersion))
        return Outcome::Waiting;

    const QString updater = updaterPath();
    if (!QFileInfo::exists(updater)) {
        Messages().showMessage(QStringLiteral("Güncelleştirme programı mevcut değil. Lütfen %1 yetkilisi ile "
                                              "iletişime geçiniz.")
                                   .arg(Distributor));
        ProgramEnd::request();
        return Outcome::Ending;
    }
    // A release whose update failed goes to the updater once a day, not at every start.
    if (!UpdateAttempts(UpdateAttempts::defaultPath()).beginAttempt(row.appVersion))
        return Outcome::Waiting;
    // The four words of the updater's command line, each passed as one argument, so that a file
    // name or address with a blank reaches the updater whole.
    const QStringList words{QStringLiteral("Velmora"), QStringLiteral("Ruv"),
                            ProgramFolder::programFileName(), row.upUrl};
    if (!Platform::startProgram(updater, words, ProgramFolder::path()))
        Messages().showMessage(
            QStringLiteral("Güncelleştirme programı başlatılamadı. Lütfen %1 yetkilisi ile "
                           "iletişime geçiniz.")
                .arg(Distributor));
    ProgramEnd::request();
    return Outcome::Ending;
}
