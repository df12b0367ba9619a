#pragma once

#include "driver.h"
#include "sqliteprocedurerunner.h"

#include <QHash>
#include <QSet>
#include <memory>

struct sqlite3;
struct sqlite3_stmt;

// The embedded ERP stand-in: a SQLite file opened through the SQLite C API. The client's T-SQL
// is translated by SqlDialect; stored procedures run from the database's own procedure table.
class SqliteDriver : public Driver
{
public:
    SqliteDriver();
    ~SqliteDriver() override;

    void open(const ConnectionString& connection, const EngineRoute& route) override;
    void openFile(const QString& path);
    void close() override;
    bool isOpen() const override { return m_db != nullptr; }

    ResultTable execute(const QString& statement, const QVector<NamedValue>& parameters,
                        int timeoutSeconds) override;
    QVector<ProcedureDeclaration> procedureDeclaration(const QString& procedure) override;
    ResultTable callProcedure(const QString& procedure, QVector<ProcedureParameter>& parameters,
                              int timeoutSeconds) override;

    void beginTransaction() override;
    void commitTransaction() override;
    void rollbackTransaction() override;
    // The stand-in's transaction keeps other writers out by itself.
    bool lockUntilTransactionEnds(const QString& resource, int waitMilliseconds) override;

    sqlite3* handle() const { return m_db; }

private:
    void exec(const char* sql);
    void remember(const QByteArray& sqliteText, sqlite3_stmt* statement);
    void bindNamed(sqlite3_stmt* statement, const QVector<NamedValue>& parameters);
    // Steps the statement through; its rows go to the table unless it already has its rows.
    void step(sqlite3_stmt* statement, ResultTable& table);

    sqlite3* m_db = nullptr;
    std::unique_ptr<SqliteProcedureRunner> m_procedures;
    QHash<QByteArray, sqlite3_stmt*> m_statementCache; // translated text -> prepared statement
    QSet<QString> m_declared;                          // procedures whose declaration was read
};
