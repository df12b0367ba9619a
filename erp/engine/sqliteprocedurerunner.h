#pragma once

#include "driver.h"

#include <QString>
#include <QVariant>
#include <QVector>

struct sqlite3;
struct sqlite3_stmt;

// Runs the stored procedures of an ERP stand-in database. A procedure is a row of
// STANDIN_PROCEDURES: its declared parameters (one "@name TYPE [OUTPUT]" per line) and a body
// of SQLite statements that reference them as @name. A statement whose result columns are all
// named "@..." assigns its first row to those parameters; the first statement with ordinary
// columns is the procedure's result. The call runs inside a savepoint and leaves nothing
// behind when it fails.
class SqliteProcedureRunner
{
public:
    explicit SqliteProcedureRunner(sqlite3* db);
    // Throws DatabaseError for an unknown procedure.
    QVector<ProcedureDeclaration> declaration(const QString& procedure) const;
    // OUTPUT values are written back into parameters.
    ResultTable run(const QString& procedure, QVector<ProcedureParameter>& parameters);

private:
    sqlite3* m_db;
};

// The one conversion between SQLite values and QVariant, shared by the runner and the driver.
// Reading: INTEGER -> qlonglong, REAL -> double, TEXT -> QString, BLOB -> QByteArray, NULL -> QVariant().
QVariant sqliteColumnValue(sqlite3_stmt* statement, int column);
// Appends the value of a column of the current row to a result's column, straight from SQLite's
// own buffers.
void appendSqliteValue(ResultColumn& to, sqlite3_stmt* statement, int column);
// Binding: a QVariant without a value -> NULL; a QString, also a null one, -> TEXT; bool and integers ->
// INTEGER; floating point -> REAL; QByteArray -> BLOB; QDate -> 'YYYY-MM-DD 00:00:00', QDateTime ->
// 'YYYY-MM-DD HH:MM:SS', QTime -> '1899-12-30 HH:MM:SS' (a time of day without a date, as the ERP stores it);
// anything else as its text. Returns SQLite's result code.
int bindSqliteValue(sqlite3_stmt* statement, int index, const QVariant& value);
