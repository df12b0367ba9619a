#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

struct sqlite3;
struct sqlite3_stmt;

struct ProcedureParameter
{
    QString
        name; // with the leading '@', as declared or as the caller spelled it (matched case-insensitively)
    QVariant value; // in: the value to pass (null QVariant = NULL); out: the value after the call for OUTPUT
                    // params
    bool isOutput = false;
};

struct ProcedureDeclaration
{
    QString name;
    bool isOutput;
    QString type;
};

struct ProcedureResult
{
    QStringList columns;
    QVector<QVariant> cells; // row-major, rowCount * columns.size(); INTEGER->qlonglong, REAL->double,
                             // TEXT->QString, BLOB->QByteArray, NULL->QVariant()
    int rowCount = 0;
};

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
    QVector<ProcedureDeclaration>
    declaration(const QString& procedure) const; // throws DatabaseError if unknown
    ProcedureResult
    run(const QString& procedure,
        QVector<ProcedureParameter>& parameters); // OUTPUT values written back into parameters

private:
    sqlite3* m_db;
};

// The one conversion between SQLite values and QVariant, shared by the runner and the driver.
// Reading: INTEGER -> qlonglong, REAL -> double, TEXT -> QString, BLOB -> QByteArray, NULL -> QVariant().
QVariant sqliteColumnValue(sqlite3_stmt* statement, int column);
// Binding: null -> NULL; bool and integers -> INTEGER; floating point -> REAL; QByteArray -> BLOB;
// QDate -> 'YYYY-MM-DD 00:00:00', QDateTime -> 'YYYY-MM-DD HH:MM:SS', QTime -> '1899-12-30 HH:MM:SS'
// (a time of day without a date, as the ERP stores it); anything else as its text.
// Returns SQLite's result code.
int bindSqliteValue(sqlite3_stmt* statement, int index, const QVariant& value);
