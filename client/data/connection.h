#pragma once

#include "connectionstring.h"
#include "driver.h"

#include <QObject>
#include <memory>

// One database session: a connection string, the engine route of the installation and the
// driver that speaks to it. A connection that has been closed during a session opens again at
// once with the string in force, unless reopening is switched off (the program is ending).
class Connection : public QObject
{
    Q_OBJECT
public:
    explicit Connection(const QString& name, QObject* parent = nullptr);
    ~Connection() override;

    void setEngineRoute(const EngineRoute& route);
    EngineRoute engineRoute() const { return m_route; }

    // An unchanged string changes nothing, also on an open connection; a different string on an
    // open connection is refused, as the provider does.
    void setConnectionString(const QString& text);
    QString connectionString() const { return m_connectionString; }

    void open();
    void close();
    bool isOpen() const;
    // How many times a session was established; a repeated open of an open connection adds none.
    int openCount() const { return m_openCount; }

    void setReopenAfterDisconnect(bool reopen) { m_reopenAfterDisconnect = reopen; }
    bool reopensAfterDisconnect() const { return m_reopenAfterDisconnect; }

    // Opens the connection first when it is closed.
    Driver& driver();

    void beginTransaction();
    void commitTransaction();
    void rollbackTransaction();
    bool inTransaction() const { return m_inTransaction; }
    // What the sessions of this connection asked of the server since its engine route was set.
    RoundTrips roundTrips() const;
    // Inside a transaction: see Driver::lockUntilTransactionEnds.
    bool lockUntilTransactionEnds(const QString& resource, int waitMilliseconds);

signals:
    void afterConnect();
    void afterDisconnect();

private:
    EngineRoute m_route;
    QString m_connectionString;
    std::unique_ptr<Driver> m_driver;
    bool m_reopenAfterDisconnect = true;
    bool m_inTransaction = false;
    int m_openCount = 0;
};
