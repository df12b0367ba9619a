#pragma once

#include "databaseerror.h"
#include "driver.h"
#include "odbcprocedurecatalog.h"
#include "odbcwatchdog.h"

class OdbcError;
class OdbcStatement;

// The ERP on SQL Server, reached through unixODBC and the installation's ODBC driver (FreeTDS or
// Microsoft's). Statements go to the server as the client wrote them, with `:NAME` parameters
// bound by position; procedures are called with the ODBC call syntax, each parameter bound with
// the SQL type the procedure declares (on SQL Server only those the caller set, the others left
// to the procedure's defaults), output
// parameters and the return status read once every result of the call is drained. The command
// time-out cancels a statement that runs too long; the session stays in auto-commit, a
// transaction being the server's own; a session the server has dropped is closed, so that the
// connection opens a new one. Values come back as the stand-in gives them: whole numbers as
// qlonglong, decimals as double, text as QString, moments as text.
class OdbcDriver : public Driver
{
public:
    OdbcDriver();
    ~OdbcDriver() override;

    void open(const ConnectionString& connection, const EngineRoute& route) override;
    // Opens a session from an ODBC connection string as it is.
    void openOdbc(const QString& connectionString, int loginTimeoutSeconds);
    void close() override;
    bool isOpen() const override { return m_connection != nullptr; }

    ResultTable execute(const QString& statement, const QVector<NamedValue>& parameters,
                        int timeoutSeconds) override;
    QVector<ProcedureDeclaration> procedureDeclaration(const QString& procedure) override;
    ResultTable callProcedure(const QString& procedure, QVector<ProcedureParameter>& parameters,
                              int timeoutSeconds) override;

    void beginTransaction() override;
    void commitTransaction() override;
    void rollbackTransaction() override;
    // SQL Server's application lock (sp_getapplock) owned by the transaction.
    bool lockUntilTransactionEnds(const QString& resource, int waitMilliseconds) override;

    // The driver a connection string names ("FreeTDS" of "DRIVER={FreeTDS};...").
    static QString odbcDriverOf(const QString& connectionString);

private:
    void* session() const;
    // What every session on SQL Server needs before the first statement.
    void prepareSession();
    // Runs the text on the statement under the command time-out; see OdbcStatement::run.
    ResultTable run(OdbcStatement& statement, const QString& text, int timeoutSeconds,
                    ResultTable* last = nullptr);
    // The error to throw for a failure on the session; a lost session is closed first.
    DatabaseError failure(const OdbcError& error);
    enum class Transaction
    {
        Begin,
        Commit,
        Rollback
    };
    QString transactionStatement(Transaction step) const;

    bool m_sqlServer = false; // the session's server is SQL Server
    void* m_environment = nullptr;
    void* m_connection = nullptr;
    OdbcProcedureCatalog m_procedures;
    OdbcWatchdog m_watchdog;
};
