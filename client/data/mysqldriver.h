#pragma once

#include "driver.h"

struct st_mysql;

// The directory database on MySQL (or MariaDB), spoken to through the MySQL client library's C
// API. Statements go to the server as they are, every `:NAME` value bound as a parameter of a
// prepared statement. The server is not trusted: with TLS its certificate must be signed by the
// installation's authority and name the host connected to, and the session must really be
// encrypted; rows are read as they arrive, never more than asked for, each value and every
// packet bounded. Every wait on the network happens here, in slices, so that a read given up on
// from another thread (ReadCancellation) ends its session at once, even while connecting.
class MySqlDriver : public Driver
{
public:
    // The longest value a result may hold, the largest packet the client library takes from the
    // server, and what one result may hold in all; more is refused, not cut.
    static constexpr unsigned long MaxValueBytes = 1 << 20;
    static constexpr unsigned long MaxPacketBytes = 4 << 20;
    static constexpr qsizetype MaxResultBytes = qsizetype(64) << 20;

    MySqlDriver() = default;
    ~MySqlDriver() override;
    MySqlDriver(const MySqlDriver&) = delete;
    MySqlDriver& operator=(const MySqlDriver&) = delete;

    void open(const ConnectionString& connection, const EngineRoute& route) override;
    void close() override;
    bool isOpen() const override;

    ResultTable execute(const QString& statement, const QVector<NamedValue>& parameters,
                        int timeoutSeconds) override;
    ResultTable executeFirstRows(const QString& statement, const QVector<NamedValue>& parameters, int rows,
                                 int timeoutSeconds) override;
    QVector<ProcedureDeclaration> procedureDeclaration(const QString& procedure) override;
    ResultTable callProcedure(const QString& procedure, QVector<ProcedureParameter>& parameters,
                              int timeoutSeconds) override;

    void beginTransaction() override;
    void commitTransaction() override;
    void rollbackTransaction() override;

private:
    ResultTable run(const QString& statement, const QVector<NamedValue>& parameters, int rows);
    ResultTable query(const QString& statement, int rows);
    void setAutocommit(bool on);
    void endTransaction(bool commit);
    // Throws the library's text for the last call; a session that failed in the middle of a
    // result, or was given up on, is ended first.
    [[noreturn]] void fail();
    // Ends the session without reading what the server still sends.
    void drop();

    st_mysql* m_mysql = nullptr;
};
