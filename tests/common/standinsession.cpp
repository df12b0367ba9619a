/*
 * Brings a data module to the state after a login. The constructor generates the database file,
 * opens a TDM on it through a provider string and loads the customer whose code the generator
 * returned. Further clients reach the same file through the same string.
 */
#include "standinsession.h"

#include "sqlhelpers.h"

#include <stdexcept>

namespace {

// No standInFolder is set in the route, because the connection string already names the file by
// its full path.
std::unique_ptr<TDM> openDataModule(const QString& connectionString,
                                    TDM::Registration registration = TDM::Registration::Global)
{
    auto dm = std::make_unique<TDM>(nullptr, registration);
    EngineRoute route;
    route.engine = DatabaseEngine::StandIn;
    dm->ErpConnection->setEngineRoute(route);
    dm->ErpConnection->setConnectionString(connectionString);
    dm->ErpConnection->open();
    return dm;
}

} // namespace

StandInOptions StandInSession::smallOptions()
{
    // Tests that pass no options run on these numbers, so a change here alters the data under
    // them.
    StandInOptions options;
    options.products = 300;
    options.customers = 6;
    options.movements = 200;
    options.seed = 7;
    return options;
}

StandInSession::StandInSession(const StandInOptions& options)
{
    if (!m_dir.isValid())
        throw std::runtime_error("no temporary folder");
    m_path = m_dir.filePath(QStringLiteral("erp.db"));
    m_dealer = createStandIn(m_path, options);
    m_dm = openDataModule(connectionString());
    signIn(*m_dm, m_dealer.code);
}

QString StandInSession::connectionString() const
{
    return QStringLiteral(
               "Provider=SQLOLEDB.1;Password=x;Persist Security Info=True;User ID=sa;Initial Catalog=%1;"
               "Data Source=127.0.0.1\\B2B,1433;Workstation ID=TEST")
        .arg(m_path);
}

QVariant StandInSession::scalar(const QString& sql, const QVariantMap& parameters)
{
    return Sql::scalar(m_dm->ErpConnection->driver(), sql, parameters);
}

void StandInSession::exec(const QString& sql, const QVariantMap& parameters)
{
    Sql::exec(m_dm->ErpConnection->driver(), sql, parameters);
}

std::unique_ptr<TDM> StandInSession::secondClient() const
{
    // The caller owns the module, and its Cari is not open yet; signIn() does that. The file lies
    // in this session's temporary folder, so the session has to stay alive meanwhile.
    return openDataModule(connectionString(), TDM::Registration::Private);
}

void signIn(TDM& dm, const QString& code)
{
    // Closing first lets the same module switch to another customer. An unknown code opens an
    // empty result, which the check below turns into an exception.
    dm.Cari->close();
    dm.Cari->setSql(QStringLiteral("Select * from CARI where KOD=:CODE"));
    dm.Cari->param(QStringLiteral("CODE")).setValue(code);
    dm.Cari->open();
    if (dm.Cari->isEmpty())
        throw std::runtime_error("unknown customer code");
}
