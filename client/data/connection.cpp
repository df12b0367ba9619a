/*
 * Wraps one database driver, chosen by the engine route and created at the first open. Route and
 * connection string are changed while closed and handed to the driver by open(). Transactions and
 * locks go through driver(), which opens the connection on demand, and m_inTransaction is kept
 * beside them as the connection's own mark.
 */
#include "connection.h"

#include "databaseerror.h"
#include "driverregistry.h"
#include "mysqldriver.h"
#include "odbcdriver.h"

#include <QScopeGuard>

Connection::Connection(const QString& name, QObject* parent) : QObject(parent)
{
    setObjectName(name);
}

Connection::~Connection() = default;

void Connection::setEngineRoute(const EngineRoute& route)
{
    if (isOpen())
        throw DatabaseError(QStringLiteral("Operation is not allowed when the object is open."));
    m_route = route;
    // The old driver may belong to another engine; the next open() creates one for the new route.
    m_driver.reset();
}

void Connection::setConnectionString(const QString& text)
{
    // Setting the same text again is accepted even while open, because this test comes before the
    // open check.
    if (text == m_connectionString)
        return;
    if (isOpen())
        throw DatabaseError(QStringLiteral("Operation is not allowed when the object is open."));
    m_connectionString = text;
}

void Connection::open()
{
    if (isOpen())
        return;
    if (m_connectionString.isEmpty())
        throw DatabaseError(QStringLiteral("Connection string is empty."));
    if (!m_driver) {
        switch (m_route.engine) {
        case DatabaseEngine::SqlServer:
            m_driver = std::make_unique<OdbcDriver>();
            break;
        case DatabaseEngine::MySql:
            m_driver = std::make_unique<MySqlDriver>();
            break;
        default:
            m_driver = DriverRegistry::create(m_route.engine);
        }
    }
    m_driver->open(ConnectionString(m_connectionString), m_route);
    // Reached only if the driver's open did not throw, so failed attempts are neither counted nor
    // announced.
    ++m_openCount;
    emit afterConnect();
}

void Connection::close()
{
    if (!isOpen())
        return;
    m_driver->close();
    m_inTransaction = false;
    emit afterDisconnect();
    // Runs after the afterDisconnect handlers; if one of them has already reopened the connection,
    // open() returns at once.
    if (m_reopenAfterDisconnect)
        open();
}

bool Connection::isOpen() const
{
    return m_driver && m_driver->isOpen();
}

Driver& Connection::driver()
{
    open();
    return *m_driver;
}

void Connection::beginTransaction()
{
    driver().beginTransaction();
    // Set after the call, so a begin that throws leaves no mark.
    m_inTransaction = true;
}

// The driver ends a transaction in auto-commit also when the commit or the rollback fails (a
// failed commit is rolled back), so the mark is cleared however the call ends.
void Connection::commitTransaction()
{
    const auto clear = qScopeGuard([this] { m_inTransaction = false; });
    driver().commitTransaction();
}

RoundTrips Connection::roundTrips() const
{
    return m_driver ? m_driver->roundTrips() : RoundTrips();
}

bool Connection::lockUntilTransactionEnds(const QString& resource, int waitMilliseconds)
{
    Q_ASSERT(m_inTransaction);
    return driver().lockUntilTransactionEnds(resource, waitMilliseconds);
}

void Connection::rollbackTransaction()
{
    const auto clear = qScopeGuard([this] { m_inTransaction = false; });
    driver().rollbackTransaction();
}
