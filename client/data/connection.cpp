#include "connection.h"

#include "databaseerror.h"
#include "driverregistry.h"
#include "qtsqldriver.h"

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
    m_driver.reset();
}

void Connection::setConnectionString(const QString& text)
{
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
        if (m_route.engine == DatabaseEngine::StandIn)
            m_driver = DriverRegistry::create(m_route.engine);
        else
            m_driver = std::make_unique<QtSqlDriver>(m_route.engine);
    }
    m_driver->open(ConnectionString(m_connectionString), m_route);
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
    m_inTransaction = true;
}

void Connection::commitTransaction()
{
    m_inTransaction = false;
    driver().commitTransaction();
}

void Connection::rollbackTransaction()
{
    m_inTransaction = false;
    driver().rollbackTransaction();
}
