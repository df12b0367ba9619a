/*
 * Executes stored procedures kept as table rows by working through their bodies one SQLite
 * statement at a time. A run loads the row, matches the caller's parameters to the declared ones,
 * then binds, steps and reads the statements against one vector of values in declaration order.
 * That vector is the state the statements share: an assignment changes it, and later statements
 * are bound to the new values. A body can call another procedure, which takes the same path again
 * with its own vector and savepoint. Outputs reach the caller's parameters only after the
 * savepoint is released.
 */
#include "sqliteprocedurerunner.h"

#include "databaseerror.h"
#include "parametervalue.h"
#include "procedurearguments.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <sqlite3.h>

#include <memory>

namespace {

// Lets Statement finalize on any exit, a thrown DatabaseError included, so an error path needs no
// cleanup of its own.
struct StatementFinalizer
{
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

// SQLite owns the message and may overwrite it at the next call on the connection, so the text is
// copied at once, before any statement is finalized.
QString errorText(sqlite3* db)
{
    return QString::fromUtf8(sqlite3_errmsg(db));
}

void execute(sqlite3* db, const char* sql)
{
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        // Copy first, then free: the message buffer belongs to SQLite's allocator and the throw
        // below would otherwise leak it.
        const QString text = QString::fromUtf8(message ? message : sqlite3_errmsg(db));
        sqlite3_free(message);
        throw DatabaseError(text);
    }
}

struct Procedure
{
    QVector<ProcedureDeclaration> parameters;
    QByteArray body;

    // The position found here is also the position in the vector of values, and -1 means
    // undeclared. If two declarations differ only in case, the first one wins.
    int indexOf(const QString& name) const
    {
        for (int i = 0; i < parameters.size(); ++i)
            if (parameters[i].name.compare(name, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    }
};

// Turns the stored parameter lines into declarations in line order. The name is taken off first,
// then a trailing OUTPUT or OUT, and what remains is the type: "@KOD VARCHAR(20) OUTPUT" gives the
// type "VARCHAR(20)" and isOutput true. Blank lines are skipped.
QVector<ProcedureDeclaration> parseParameters(const QString& text)
{
    QVector<ProcedureDeclaration> result;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        QStringList words = line.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words.isEmpty())
            continue;
        ProcedureDeclaration declaration;
        declaration.name = ProcedureArguments::withAt(words.takeFirst());
        declaration.isOutput =
            !words.isEmpty() && (words.last().compare(QLatin1String("OUTPUT"), Qt::CaseInsensitive) == 0 ||
                                 words.last().compare(QLatin1String("OUT"), Qt::CaseInsensitive) == 0);
        if (declaration.isOutput)
            words.removeLast();
        declaration.type = words.join(QLatin1Char(' '));
        result.append(declaration);
    }
    return result;
}

// Reads the procedure afresh from the table on each call, so a changed row takes effect at the
// next run. No row at all is reported as an unknown procedure, apart from real SQLite errors.
Procedure loadProcedure(sqlite3* db, const QString& name)
{
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT PARAMS, BODY FROM STANDIN_PROCEDURES WHERE NAME = ?1", -1, &raw,
                           nullptr) != SQLITE_OK)
        throw DatabaseError(errorText(db));
    Statement statement(raw);
    const QByteArray key = name.trimmed().toUtf8();
    sqlite3_bind_text(raw, 1, key.constData(), key.size(), SQLITE_TRANSIENT);
    const int rc = sqlite3_step(raw);
    if (rc == SQLITE_DONE)
        throw DatabaseError(QStringLiteral("Could not find stored procedure '%1'.").arg(name));
    if (rc != SQLITE_ROW)
        throw DatabaseError(errorText(db));
    Procedure procedure;
    procedure.parameters = parseParameters(sqliteColumnValue(raw, 0).toString());
    // The bytes are copied because SQLite's buffer ends with the statement. A NULL or empty body
    // gives an empty array, for which runBody executes nothing.
    procedure.body =
        QByteArray(static_cast<const char*>(sqlite3_column_blob(raw, 1)), sqlite3_column_bytes(raw, 1));
    return procedure;
}

// Declared ahead because callPerRow and runProcedure call each other.
ResultTable runProcedure(sqlite3* db, const QString& procedureName, QVector<ProcedureParameter>& parameters);

// "EXEC NAME" as the first column's name: the statement's rows are calls of another procedure.
QString calledProcedure(sqlite3_stmt* statement)
{
    const char* first = sqlite3_column_count(statement) > 0 ? sqlite3_column_name(statement, 0) : nullptr;
    if (!first || qstrnicmp(first, "EXEC ", 5) != 0)
        return QString();
    // Skips the five characters of "EXEC ". A name made only of blanks trims to an empty string,
    // which the caller treats as no call.
    return QString::fromUtf8(first + 5).trimmed();
}

// Calls `procedure` once per row of the statement, the other columns ("@NAME") its arguments;
// after each call the outputs that the row names go to the caller's parameters of the same name.
void callPerRow(sqlite3* db, sqlite3_stmt* statement, const QString& procedure, const Procedure& caller,
                QVector<QVariant>& values)
{
    const int columnCount = sqlite3_column_count(statement);
    for (;;) {
        const int rc = sqlite3_step(statement);
        if (rc == SQLITE_DONE)
            return;
        if (rc != SQLITE_ROW)
            throw DatabaseError(errorText(db));
        // Built anew for each row from column 1 on, since column 0 only carries the procedure's
        // name. The statement was bound before its first step, so an output set by one row's call
        // does not change the arguments of the next row.
        QVector<ProcedureParameter> arguments;
        for (int c = 1; c < columnCount; ++c)
            arguments.append({QString::fromUtf8(sqlite3_column_name(statement, c)),
                              sqliteColumnValue(statement, c), false, true});
        runProcedure(db, procedure, arguments);
        // The caller's declaration decides what is copied: an argument that names no OUTPUT
        // parameter of the caller is dropped. With several rows, the last call's value remains.
        for (const ProcedureParameter& argument : std::as_const(arguments))
            if (const int index = caller.indexOf(ProcedureArguments::withAt(argument.name));
                index >= 0 && caller.parameters[index].isOutput)
                values[index] = argument.value;
    }
}

// One column without a leading '@' makes the whole statement an ordinary one, and so does having
// no columns, as with an INSERT.
bool isAssignment(sqlite3_stmt* statement)
{
    const int count = sqlite3_column_count(statement);
    if (count == 0)
        return false;
    for (int i = 0; i < count; ++i) {
        const char* name = sqlite3_column_name(statement, i);
        if (!name || name[0] != '@')
            return false;
    }
    return true;
}

// Steps through the body statement by statement; values holds one entry per declared parameter.
void runBody(sqlite3* db, const Procedure& procedure, QVector<QVariant>& values, ResultTable& result)
{
    bool haveResult = false;
    const char* tail = procedure.body.constData();
    const char* end = tail + procedure.body.size();
    while (tail < end) {
        sqlite3_stmt* raw = nullptr;
        // Compiles one statement and moves tail behind it. The next one is compiled only after
        // this one has run, so a statement may use a table that an earlier one created.
        if (sqlite3_prepare_v2(db, tail, int(end - tail), &raw, &tail) != SQLITE_OK)
            throw DatabaseError(errorText(db));
        if (!raw)
            continue; // white space or a comment
        Statement statement(raw);

        // SQLite numbers bind positions from 1. The values are read here, just before the
        // statement runs, so it sees what earlier assignments and calls left.
        for (int i = 1, count = sqlite3_bind_parameter_count(raw); i <= count; ++i) {
            const char* parameterName = sqlite3_bind_parameter_name(raw, i);
            const QString name = QString::fromUtf8(parameterName ? parameterName : "?");
            // Drops the marker's first character so that @KOD, :KOD and $KOD all find the same
            // declared parameter. An unnamed marker is looked up as "?".
            const int index = procedure.indexOf(ProcedureArguments::withAt(
                name.mid(name.startsWith(QLatin1Char('@')) || name.startsWith(QLatin1Char(':')) ||
                                 name.startsWith(QLatin1Char('$'))
                             ? 1
                             : 0)));
            if (index < 0)
                throw DatabaseError(QStringLiteral("Must declare the scalar variable \"%1\".").arg(name));
            if (bindSqliteValue(raw, i, values[index]) != SQLITE_OK)
                throw DatabaseError(errorText(db));
        }

        if (const QString called = calledProcedure(raw); !called.isEmpty()) {
            callPerRow(db, raw, called, procedure, values);
            continue;
        }
        const bool assignment = isAssignment(raw);
        // Only the first statement with ordinary columns fills the result. Its columns are added
        // before any row is read, so a query without rows still returns them.
        const bool collect = !assignment && !haveResult && sqlite3_column_count(raw) > 0;
        const int columnCount = sqlite3_column_count(raw);
        if (collect) {
            haveResult = true;
            for (int c = 0; c < columnCount; ++c)
                result.addColumn(QString::fromUtf8(sqlite3_column_name(raw, c)));
        }
        bool assigned = false;
        // Steps to the end even when the rows are not kept, so that a statement finishes its work
        // before the next one starts.
        for (;;) {
            const int rc = sqlite3_step(raw);
            if (rc == SQLITE_DONE)
                break;
            if (rc != SQLITE_ROW)
                throw DatabaseError(errorText(db));
            // Only the first row assigns: rows of 10 and 20 leave 10. A query without rows leaves
            // the values as they were.
            if (assignment && !assigned) {
                assigned = true;
                for (int c = 0; c < columnCount; ++c) {
                    const QString name = QString::fromUtf8(sqlite3_column_name(raw, c));
                    const int index = procedure.indexOf(name);
                    if (index < 0)
                        throw DatabaseError(
                            QStringLiteral("Must declare the scalar variable \"%1\".").arg(name));
                    values[index] = sqliteColumnValue(raw, c);
                }
            } else if (collect) {
                for (int c = 0; c < columnCount; ++c)
                    appendSqliteValue(result.column(c), raw, c);
                result.endRow();
            }
        }
    }
}

ResultTable runProcedure(sqlite3* db, const QString& procedureName, QVector<ProcedureParameter>& parameters)
{
    const Procedure procedure = loadProcedure(db, procedureName);

    QStringList declaredNames;
    for (const ProcedureDeclaration& declared : std::as_const(procedure.parameters))
        declaredNames << declared.name;
    // Made before the savepoint is opened, so an exception from here leaves no savepoint behind.
    const ProcedureArguments arguments(procedureName, declaredNames, parameters);
    QVector<QVariant> values = arguments.values();

    ResultTable result;
    // The same name is used at each depth of nested calls. SQLite resolves it to the innermost
    // open savepoint, so a called procedure ends its own and not its caller's.
    execute(db, "SAVEPOINT STANDIN_PROCEDURE");
    try {
        runBody(db, procedure, values, result);
    } catch (const DatabaseError&) {
        // ROLLBACK TO undoes the changes but keeps the savepoint open, hence the RELEASE after it.
        // Both results are ignored so that the first error is the one passed on.
        sqlite3_exec(db, "ROLLBACK TO STANDIN_PROCEDURE", nullptr, nullptr, nullptr);
        sqlite3_exec(db, "RELEASE STANDIN_PROCEDURE", nullptr, nullptr, nullptr);
        throw;
    }
    // Comes before the write-back: if the release fails, the exception leaves the caller's
    // parameters untouched.
    execute(db, "RELEASE STANDIN_PROCEDURE");

    // A call that gets here succeeded: its status is 0.
    arguments.writeBack(
        parameters, [&](int declared) { return procedure.parameters[declared].isOutput; },
        [&](int declared) { return values[declared]; }, QVariant(qlonglong(0)));
    return result;
}

} // namespace

// Goes by the type of the stored value in the current row, not by the column's declared type. NULL
// ends in the default branch as an invalid QVariant, which bindSqliteValue turns back into NULL.
QVariant sqliteColumnValue(sqlite3_stmt* statement, int column)
{
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_column_int64(statement, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(statement, column));
    case SQLITE_TEXT: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
        return QVariant(QString::fromUtf8(text, sqlite3_column_bytes(statement, column)));
    }
    case SQLITE_BLOB: {
        const auto* data = static_cast<const char*>(sqlite3_column_blob(statement, column));
        return QVariant(QByteArray(data, sqlite3_column_bytes(statement, column)));
    }
    default:
        return QVariant();
    }
}

// Chooses by stored type just as sqliteColumnValue does, so the two must be changed together. Only
// a blob takes the detour through a QVariant.
void appendSqliteValue(ResultColumn& to, sqlite3_stmt* statement, int column)
{
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER:
        to.appendInteger(sqlite3_column_int64(statement, column));
        break;
    case SQLITE_FLOAT:
        to.appendReal(sqlite3_column_double(statement, column));
        break;
    case SQLITE_TEXT:
        to.appendUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, column)),
                      sqlite3_column_bytes(statement, column));
        break;
    case SQLITE_BLOB:
        to.appendValue(sqliteColumnValue(statement, column));
        break;
    default:
        to.appendNull();
    }
}

// The index counts from 1, as SQLite's bind functions do. Blob and text are bound with
// SQLITE_TRANSIENT because the local byte arrays end before the statement is stepped.
int bindSqliteValue(sqlite3_stmt* statement, int index, const QVariant& value)
{
    // Text is never NULL; any other value without content is.
    if (value.typeId() != QMetaType::QString && (value.isNull() || !value.isValid()))
        return sqlite3_bind_null(statement, index);
    if (ParameterValue::isWholeNumber(value))
        return sqlite3_bind_int64(statement, index, value.toLongLong());
    if (ParameterValue::isFloatingPoint(value))
        return sqlite3_bind_double(statement, index, value.toDouble());
    if (value.typeId() == QMetaType::QByteArray) {
        const QByteArray bytes = value.toByteArray();
        return sqlite3_bind_blob(statement, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
    }
    const QByteArray text =
        ParameterValue::isMoment(value)
            ? ParameterValue::moment(value).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8()
            : value.toString().toUtf8();
    // A null QString gives a null byte array: still '' for SQLite, not NULL.
    return sqlite3_bind_text(statement, index, text.isNull() ? "" : text.constData(), int(text.size()),
                             SQLITE_TRANSIENT);
}

// The connection is borrowed: the runner does not close it, so it has to stay open as long as the
// runner is in use.
SqliteProcedureRunner::SqliteProcedureRunner(sqlite3* db) : m_db(db) {}

QVector<ProcedureDeclaration> SqliteProcedureRunner::declaration(const QString& procedure) const
{
    return loadProcedure(m_db, procedure).parameters;
}

ResultTable SqliteProcedureRunner::run(const QString& procedureName, QVector<ProcedureParameter>& parameters)
{
    return runProcedure(m_db, procedureName, parameters);
}
