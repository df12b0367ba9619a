#include "connectionbootstrap.h"

#include "computername.h"
#include "connection.h"
#include "dataset.h"
#include "decimaltext.h"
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
#include <cmath>
#include <stdexcept>

const QString ConnectionBootstrap::Distributor = QStringLiteral("Velmora Ruv");

namespace {

// The directory is read with a fixed statement; the distributor's name is part of the program.
const QString DirectoryStatement =
    QStringLiteral("SELECT * FROM b2b_connections where CUSTOMER='Velmora Ruv'");
const QString ReleaseStatement = QStringLiteral("SELECT * FROM b2b_connections WHERE CUSTOMER='Velmora Ruv'");

bool sameRoute(const EngineRoute& a, const EngineRoute& b)
{
    return a.engine == b.engine && a.odbcDriver == b.odbcDriver && a.standInFolder == b.standInFolder &&
           a.loginTimeoutSeconds == b.loginTimeoutSeconds;
}

} // namespace

struct ConnectionBootstrap::DirectoryRow
{
    QString serverIp;
    QString sqlInstance;
    int sqlPort = 0;
    QString sqlData;
    QString sqlUser;
    QString sqlPassword;
    double appVersion = 0;
    QString upUrl;

    QString dataSource() const
    {
        return serverIp + QLatin1Char('\\') + sqlInstance + QLatin1Char(',') + QString::number(sqlPort);
    }
};

ConnectionBootstrap::ConnectionBootstrap(TDM* dataModule, std::function<void(const QString&)> titles)
    : m_dm(dataModule), m_titles(std::move(titles)),
      m_directory(std::make_unique<Connection>(QStringLiteral("DirectoryConnection")))
{
    // The directory connection is opened for each look-up and closed after it; it must not
    // reopen by itself like the ERP session does.
    m_directory->setReopenAfterDisconnect(false);
    m_directoryQuery =
        std::make_unique<Dataset>(m_directory.get(), QStringLiteral("DirectoryQuery"), Dataset::Kind::Query);
}

ConnectionBootstrap::~ConnectionBootstrap()
{
    m_directoryQuery.reset();
    m_directory->close();
}

QString ConnectionBootstrap::erpConnectionString(const QString& password, const QString& user,
                                                 const QString& catalog, const QString& dataSource,
                                                 const QString& workstation)
{
    // A value holding ';' (a password may) is quoted, so that it cannot end its part early.
    return QStringLiteral("Provider=SQLOLEDB.1;Password=") + ConnectionString::quoted(password) +
           QStringLiteral(";Persist Security Info=True;User ID=") + ConnectionString::quoted(user) +
           QStringLiteral(";Initial Catalog=") + ConnectionString::quoted(catalog) +
           QStringLiteral(";Data Source=") + ConnectionString::quoted(dataSource) + QStringLiteral(";") +
           QStringLiteral(
               "Use Procedure for Prepare=1;Auto Translate=True;Packet Size=4096;Workstation ID=") +
           ConnectionString::quoted(workstation) +
           QStringLiteral(";Use Encryption for Data=False;Tag with column collation when possible=False");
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

void ConnectionBootstrap::prepareDirectory()
{
    if (m_directory->isOpen())
        return;
    const DirectorySettings settings = InstallationSettings().directory();
    if (!sameRoute(m_directory->engineRoute(), settings.route()))
        m_directory->setEngineRoute(settings.route());
    m_directory->setConnectionString(settings.connectionString());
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
    erp->open();
}

ConnectionBootstrap::DirectoryRow ConnectionBootstrap::readDirectoryRow()
{
    prepareDirectory();
    m_directoryQuery->close();
    m_directoryQuery->clearSql();
    m_directoryQuery->addSql(DirectoryStatement);
    m_directoryQuery->open();
    if (m_directoryQuery->isEmpty())
        throw std::runtime_error("The directory holds no row for the distributor.");
    DirectoryRow row;
    row.serverIp = m_directoryQuery->field(QStringLiteral("SERVER_IP")).asString();
    row.sqlInstance = m_directoryQuery->field(QStringLiteral("SQL_INSTANCE")).asString();
    row.sqlPort = m_directoryQuery->field(QStringLiteral("SQL_PORT")).asInteger();
    row.sqlData = m_directoryQuery->field(QStringLiteral("SQL_DATA")).asString();
    row.sqlUser = m_directoryQuery->field(QStringLiteral("SQL_USER")).asString();
    row.sqlPassword = m_directoryQuery->field(QStringLiteral("SQL_PASSWORD")).asString();
    row.appVersion = m_directoryQuery->field(QStringLiteral("APP_VERSION")).asFloat();
    row.upUrl = m_directoryQuery->field(QStringLiteral("UP_URL")).asString();
    m_directoryQuery->close();
    m_directory->close();
    return row;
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
    openErpSession(erpConnectionString(password, user, catalog, source, Platform::computerName()));
}

void ConnectionBootstrap::connectFromFallback()
{
    const FallbackSettings fallback = InstallationSettings().fallback();
    openErpSession(erpConnectionString(fallback.password, fallback.user, fallback.database,
                                       fallback.dataSource, Platform::computerName()));
}

ConnectionBootstrap::Outcome ConnectionBootstrap::run()
{
    try {
        connectFromDirectory(readDirectoryRow());
    } catch (const std::exception&) {
        // Whatever failed (directory, settings file, ERP server), the fallback connection is
        // tried; its own failure reaches the caller.
        m_directoryQuery->close();
        m_directory->close();
        connectFromFallback();
    }
    // The release that runs, not the one the directory announces: after a failed update the
    // two differ, and the title must not claim the newer one.
    m_titles(windowTitle(BuiltInRelease));
    return checkRelease();
}

ConnectionBootstrap::Outcome ConnectionBootstrap::checkRelease()
{
    try {
        prepareDirectory();
        m_directoryQuery->close();
        m_directoryQuery->clearSql();
        m_directoryQuery->addSql(ReleaseStatement);
        m_directoryQuery->open();
        const double announced = m_directoryQuery->field(QStringLiteral("APP_VERSION")).asFloat();
        const QString address = m_directoryQuery->field(QStringLiteral("UP_URL")).asString();
        // An idle directory session would be dropped by the server while the login waits.
        m_directoryQuery->close();
        m_directory->close();
        if (!isNewerRelease(announced))
            return Outcome::Waiting;

        const QString updater = updaterPath();
        if (!QFileInfo::exists(updater)) {
            Messages().showMessage(
                QStringLiteral("Güncelleştirme programı mevcut değil. Lütfen %1 yetkilisi ile "
                               "iletişime geçiniz.")
                    .arg(Distributor));
            ProgramEnd::request();
            return Outcome::Ending;
        }
        // A release whose update failed goes to the updater once a day, not at every start.
        if (!UpdateAttempts(UpdateAttempts::defaultPath()).beginAttempt(announced))
            return Outcome::Waiting;
        // The four words of the updater's command line, each passed as one argument, so that a
        // file name or address with a blank reaches the updater whole.
        const QStringList words{QStringLiteral("Velmora"), QStringLiteral("Ruv"),
                                ProgramFolder::programFileName(), address};
        if (!Platform::startProgram(updater, words, ProgramFolder::path()))
            throw std::runtime_error("The updater could not be started.");
        ProgramEnd::request();
        return Outcome::Ending;
    } catch (const std::exception&) {
        m_directoryQuery->close();
        m_directory->close();
        ProgramEnd::request();
        return Outcome::Ending;
    }
}
