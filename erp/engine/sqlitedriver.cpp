#include "sqlitedriver.h"

#include "databaseerror.h"
#include "sqldialect.h"
#include "standinfunctions.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QScopeGuard>
#include <sqlite3.h>

namespace {

QString sqliteError(sqlite3* db)
{
    return QString::fromUtf8(sqlite3_errmsg(db));
}

// T-SQL functions that the client's statements use and SQLite lacks under the same name.
void getDate(sqlite3_context* context, int, sqlite3_value**)
{
    const QByteArray now =
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toUtf8();
    sqlite3_result_text(context, now.constData(), now.size(), SQLITE_TRANSIENT);
}

// A command time-out: SQLite calls back every few thousand steps; past the deadline the
// statement is interrupted.
int checkDeadline(void* deadline)
{
    return static_cast<QDeadlineTimer*>(deadline)->hasExpired() ? 1 : 0;
}

class CommandTimeout
{
public:
    CommandTimeout(sqlite3* db, int seconds) : m_db(db)
    {
        if (seconds > 0 && seconds < 24 * 3600) {
            m_deadline = QDeadlineTimer(qint64(seconds) * 1000);
            sqlite3_progress_handler(m_db, 20000, checkDeadline, &m_deadline);
        }
    }
    ~CommandTimeout() { sqlite3_progress_handler(m_db, 0, nullptr, nullptr); }

private:
    sqlite3* m_db;
    QDeadlineTimer m_deadline;
};

} // namespace

SqliteDriver::SqliteDriver() = default;

SqliteDriver::~SqliteDriver()
{
    close();
}

void SqliteDriver::open(const ConnectionString& connection, const EngineRoute& route)
{
    openFile(connection.standInFile(route));
}

void SqliteDriver::openFile(const QString& path)
{
    close();
    // The stand-in is created by its generator; a missing file is an error like an unknown
    // database on a server, never a new empty database.
    if (!QFileInfo::exists(path))
        throw DatabaseError(
            QStringLiteral("Cannot open database \"%1\": the database does not exist.").arg(path));
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        const QString message = db ? sqliteError(db) : QStringLiteral("out of memory");
        sqlite3_close(db);
        throw DatabaseError(message);
    }
    m_db = db;
    // Two clients may write at the same moment (order numbers): wait for the other's lock.
    sqlite3_busy_timeout(m_db, 15000);
    exec("PRAGMA foreign_keys=ON");
    sqlite3_create_function(m_db, "GETDATE", 0, SQLITE_UTF8, nullptr, getDate, nullptr, nullptr);
    registerStandInFunctions(m_db);
    m_procedures = std::make_unique<SqliteProcedureRunner>(m_db);
}

void SqliteDriver::close()
{
    for (sqlite3_stmt* statement : std::as_const(m_statementCache))
        sqlite3_finalize(statement);
    m_statementCache.clear();
    m_declared.clear();
    m_procedures.reset();
    if (m_db) {
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
}

void SqliteDriver::exec(const char* sql)
{
    char* message = nullptr;
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        const QString text = QString::fromUtf8(message);
        sqlite3_free(message);
        throw DatabaseError(text);
    }
}

void SqliteDriver::remember(const QByteArray& sqliteText, sqlite3_stmt* statement)
{
    if (m_statementCache.size() > 64) {
        for (sqlite3_stmt* old : std::as_const(m_statementCache))
            sqlite3_finalize(old);
        m_statementCache.clear();
    }
    m_statementCache.insert(sqliteText, statement);
}

void SqliteDriver::bindNamed(sqlite3_stmt* statement, const QVector<NamedValue>& parameters)
{
    // Named binding, compared case-insensitively as the provider does.
    const int count = sqlite3_bind_parameter_count(statement);
    for (int index = 1; index <= count; ++index) {
        const QString name = QString::fromUtf8(sqlite3_bind_parameter_name(statement, index)).mid(1);
        if (bindSqliteValue(statement, index, namedValue(parameters, name)) != SQLITE_OK)
            throw DatabaseError(sqliteError(m_db));
    }
}

void SqliteDriver::step(sqlite3_stmt* statement, ResultTable& table)
{
    const int columns = sqlite3_column_count(statement);
    const bool collect = columns > 0 && table.columns.isEmpty();
    if (collect) {
        for (int column = 0; column < columns; ++column)
            table.addColumn(QString::fromUtf8(sqlite3_column_name(statement, column)));
    }
    int rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        if (!collect)
            continue;
        for (int column = 0; column < columns; ++column)
            appendSqliteValue(table.column(column), statement, column);
        table.endRow();
    }
    if (rc != SQLITE_DONE) {
        const QString message =
            rc == SQLITE_INTERRUPT ? QStringLiteral("Query timeout expired") : sqliteError(m_db);
        sqlite3_reset(statement);
        throw DatabaseError(message);
    }
    if (columns == 0)
        table.rowsAffected = qMax(table.rowsAffected, 0) + sqlite3_changes(m_db);
    sqlite3_reset(statement);
}

ResultTable SqliteDriver::execute(const QString& statementText, const QVector<NamedValue>& parameters,
                                  int timeoutSeconds)
{
    if (!m_db)
        throw DatabaseError(QStringLiteral("Operation is not allowed when the object is closed."));
    const QByteArray text = SqlDialect::toSqlite(statementText).toUtf8();
    CommandTimeout timeout(m_db, timeoutSeconds);
    ResultTable table;
    ++m_roundTrips.statements;
    const auto countResult = qScopeGuard([&] {
        if (!table.columns.isEmpty())
            ++m_roundTrips.results;
    });

    // A statement already seen runs from the cache; a batch of several runs statement by
    // statement, all of it, as the server runs a batch.
    if (sqlite3_stmt* cached = m_statementCache.value(text)) {
        sqlite3_reset(cached);
        sqlite3_clear_bindings(cached);
        bindNamed(cached, parameters);
        step(cached, table);
        return table;
    }
    const char* tail = text.constData();
    const char* end = tail + text.size();
    bool ranOne = false;
    while (tail < end) {
        sqlite3_stmt* raw = nullptr;
        if (sqlite3_prepare_v2(m_db, tail, int(end - tail), &raw, &tail) != SQLITE_OK)
            throw DatabaseError(sqliteError(m_db));
        if (!raw)
            continue; // white space or a comment
        const bool single = !ranOne && QByteArray::fromRawData(tail, int(end - tail)).trimmed().isEmpty();
        std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> owned(single ? nullptr : raw, sqlite3_finalize);
        if (single)
            remember(text, raw);
        bindNamed(raw, parameters);
        step(raw, table);
        ranOne = true;
    }
    if (!ranOne)
        throw DatabaseError(QStringLiteral("Command text was not set for the command object."));
    return table;
}

QVector<ProcedureDeclaration> SqliteDriver::procedureDeclaration(const QString& procedure)
{
    if (!m_db)
        throw DatabaseError(QStringLiteral("Operation is not allowed when the object is closed."));
    // A server's session asks its catalogue once per procedure.
    if (!m_declared.contains(procedure.toUpper())) {
        m_declared.insert(procedure.toUpper());
        ++m_roundTrips.catalogueLookups;
    }
    return m_procedures->declaration(SqlDialect::procedureName(procedure));
}

ResultTable SqliteDriver::callProcedure(const QString& procedure, QVector<ProcedureParameter>& parameters,
                                        int timeoutSeconds)
{
    if (!m_db)
        throw DatabaseError(QStringLiteral("Operation is not allowed when the object is closed."));
    CommandTimeout timeout(m_db, timeoutSeconds);
    ++m_roundTrips.procedureCalls;
    // Outside a transaction of the caller's, a call is a write transaction of its own from its
    // start, as a procedure that writes is one unit on a server: two sessions whose calls read
    // first and write then would otherwise meet in SQLite's lock upgrade, and one would fail
    // ("database is locked") instead of waiting.
    const bool own = sqlite3_get_autocommit(m_db) != 0;
    if (own)
        exec("BEGIN IMMEDIATE");
    ResultTable table;
    try {
        table = m_procedures->run(SqlDialect::procedureName(procedure), parameters);
        if (own)
            exec("COMMIT");
    } catch (const DatabaseError&) {
        if (own && !sqlite3_get_autocommit(m_db))
            sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
    if (!table.columns.isEmpty())
        ++m_roundTrips.results;
    return table;
}

// The steps of a transaction and the order lock are counted as the statements they are on SQL
// Server, so that the stand-in shows the round trips of the production road.
void SqliteDriver::beginTransaction()
{
    ++m_roundTrips.statements;
    exec("BEGIN IMMEDIATE");
}

bool SqliteDriver::lockUntilTransactionEnds(const QString& /*resource*/, int /*waitMilliseconds*/)
{
    ++m_roundTrips.statements;
    return true;
}

void SqliteDriver::commitTransaction()
{
    ++m_roundTrips.statements;
    try {
        exec("COMMIT");
    } catch (const DatabaseError&) {
        // A commit that fails (a deferred constraint, a lock) leaves the transaction open; what
        // failed to commit is undone, so the session is back in auto-commit either way.
        if (!sqlite3_get_autocommit(m_db))
            sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

void SqliteDriver::rollbackTransaction()
{
    ++m_roundTrips.statements;
    // An error such as a full disk may already have rolled the transaction back.
    if (!sqlite3_get_autocommit(m_db))
        exec("ROLLBACK");
}
