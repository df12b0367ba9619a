#pragma once

#include "driver.h"

// The directory database on MySQL (or MariaDB), reached through Qt's MySQL driver. Statements go
// to the server as they are, with `:NAME` parameters bound by position.
class MySqlDriver : public Driver
{
public:
    MySqlDriver();
    ~MySqlDriver() override;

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
    QString m_connectionName;
};
