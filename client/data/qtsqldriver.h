#pragma once

#include "driver.h"

// A server engine reached through a Qt SQL driver: SQL Server over ODBC (FreeTDS) or MySQL.
// Statements go to the server as they are (T-SQL for SQL Server), with `:NAME` parameters bound
// by position; procedures are called with the ODBC call syntax.
class QtSqlDriver : public Driver
{
public:
    explicit QtSqlDriver(DatabaseEngine engine);
    ~QtSqlDriver() override;

    void open(const ConnectionString& connection, const EngineRoute& route) override;
    void close() override;
    bool isOpen() const override;

    ResultTable execute(const QString& statement, const QVector<NamedValue>& parameters,
                        int timeoutSeconds) override;
    QVector<ProcedureDeclaration> procedureDeclaration(const QString& procedure) override;
    ResultTable callProcedure(const QString& procedure, QVector<ProcedureParameter>& parameters,
                              int timeoutSeconds) override;

    void beginTransaction() override;
    void commitTransaction() override;
    void rollbackTransaction() override;

private:
    DatabaseEngine m_engine;
    QString m_connectionName;
};
