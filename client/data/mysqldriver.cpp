#include "mysqldriver.h"

#include "databaseerror.h"
#include "mysqlpluginfolder.h"
#include "positionalstatement.h"
#include "procedurearguments.h"
#include "readcancellation.h"
#include "socketwait.h"
#include "sqldialect.h"

#include <QDateTime>
#include <QFile>
#include <algorithm>
#include <chrono>
#include <errmsg.h>
#include <mysql.h>
#include <vector>

namespace {

// mysql_get_socket()'s answer for a session without a socket (INVALID_SOCKET on Windows).
const my_socket NoSocket = static_cast<my_socket>(-1);

// How long one wait on the socket lasts before the read's cancellation is looked at again.
constexpr int WaitSliceMilliseconds = 20;

// Whether the last call run by await() ended because the library's own time-out elapsed: its
// text then speaks of a lost connection (the read found nothing), which is not what happened.
thread_local bool lastCallTimedOut = false;

// What the library's non-blocking call waits for, waited for here: the socket readable or
// writable, or the library's own time-out (a connect or a read that took too long), in short
// slices. A read given up on gets a time-out at once, and its socket is shut down so that no
// later call of the session waits for anything.
int waitFor(MYSQL* mysql, int status)
{
    using Clock = std::chrono::steady_clock;
    const bool timed = status & MYSQL_WAIT_TIMEOUT;
    const Clock::time_point deadline =
        Clock::now() + std::chrono::milliseconds(timed ? mysql_get_timeout_value_ms(mysql) : 0);
    const my_socket socket = mysql_get_socket(mysql);
    for (;;) {
        if (ReadCancellation::requested()) {
            if (socket != NoSocket)
                SocketWait::shutDown(quintptr(socket));
            return MYSQL_WAIT_TIMEOUT;
        }
        int slice = WaitSliceMilliseconds;
        if (timed) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0) {
                lastCallTimedOut = true;
                return MYSQL_WAIT_TIMEOUT;
            }
            slice = int(std::min<long long>(slice, left));
        }
        const int readiness =
            SocketWait::ready(quintptr(socket), status & (MYSQL_WAIT_READ | MYSQL_WAIT_EXCEPT),
                              status & MYSQL_WAIT_WRITE, slice);
        if (readiness != 0)
            return ((readiness & SocketWait::Readable) ? MYSQL_WAIT_READ : 0) |
                   ((readiness & SocketWait::Writable) ? MYSQL_WAIT_WRITE : 0);
    }
}

// Runs one call of the library's non-blocking API (its _start and _cont pair) to its end.
template <typename Start, typename Continue> void await(MYSQL* mysql, Start start, Continue resume)
{
    lastCallTimedOut = false;
    int status = start();
    while (status != 0)
        status = resume(waitFor(mysql, status));
}

// The library's text for the last call that failed.
QString errorText(const char* text)
{
    const QString own = QString::fromUtf8(text);
    if (lastCallTimedOut)
        return QStringLiteral("The MySQL server did not answer in time (timed out): ") + own;
    return own.isEmpty() ? QStringLiteral("Lost connection to the MySQL server.") : own;
}

void initialiseLibraryOnce()
{
    // The first mysql_init() would initialise the library too, but not safely on two threads.
    static const bool initialised = mysql_library_init(0, nullptr, nullptr) == 0;
    if (!initialised)
        throw DatabaseError(QStringLiteral("The MySQL client library could not be initialised."));
}

bool isNumber(enum_field_types type)
{
    switch (type) {
    case MYSQL_TYPE_TINY:
    case MYSQL_TYPE_SHORT:
    case MYSQL_TYPE_LONG:
    case MYSQL_TYPE_INT24:
    case MYSQL_TYPE_LONGLONG:
    case MYSQL_TYPE_YEAR:
        return true;
    default:
        return false;
    }
}

bool isReal(enum_field_types type)
{
    return type == MYSQL_TYPE_FLOAT || type == MYSQL_TYPE_DOUBLE || type == MYSQL_TYPE_DECIMAL ||
           type == MYSQL_TYPE_NEWDECIMAL;
}

// Both protocols give every value as text here (the prepared statement's results are bound as
// strings): whole numbers and reals as numbers, binary columns as bytes, the rest (dates as
// "yyyy-MM-dd HH:mm:ss", as the other drivers give them) as UTF-8 text.
void appendValue(ResultColumn& column, const MYSQL_FIELD& field, const char* data, unsigned long size)
{
    const QByteArray text = QByteArray::fromRawData(data, qsizetype(size));
    bool ok = false;
    if (isNumber(field.type)) {
        const qlonglong value = text.toLongLong(&ok);
        if (ok) {
            column.appendInteger(value);
            return;
        }
    } else if (isReal(field.type)) {
        const double value = text.toDouble(&ok);
        if (ok) {
            column.appendReal(value);
            return;
        }
    } else if (field.charsetnr == 63 && field.type != MYSQL_TYPE_DATE && field.type != MYSQL_TYPE_DATETIME &&
               field.type != MYSQL_TYPE_TIMESTAMP && field.type != MYSQL_TYPE_TIME) {
        column.appendValue(QVariant(QByteArray(data, qsizetype(size))));
        return;
    }
    column.appendUtf8(data, qsizetype(size));
}

// What one result may take, counted as its values arrive.
class ResultBudget
{
public:
    // False when the value is longer than any value may be, or the result is full.
    bool take(unsigned long size)
    {
        m_used += qsizetype(size) + 8;
        return size <= MySqlDriver::MaxValueBytes && m_used <= MySqlDriver::MaxResultBytes;
    }

private:
    qsizetype m_used = 0;
};

const QString TooLarge =
    QStringLiteral("The server's answer is larger than the client takes; it was not read.");

// A value for a prepared statement's parameter, with the storage its bind points at.
struct BoundValue
{
    QByteArray bytes;
    long long integer = 0;
    double real = 0;
    unsigned long length = 0;
};

void bindValue(MYSQL_BIND& bind, BoundValue& storage, const QVariant& value)
{
    if (value.isNull()) {
        bind.buffer_type = MYSQL_TYPE_NULL;
        return;
    }
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::Char:
    case QMetaType::SChar:
        storage.integer = value.toLongLong();
        bind.buffer_type = MYSQL_TYPE_LONGLONG;
        bind.buffer = &storage.integer;
        return;
    case QMetaType::Double:
    case QMetaType::Float:
        storage.real = value.toDouble();
        bind.buffer_type = MYSQL_TYPE_DOUBLE;
        bind.buffer = &storage.real;
        return;
    case QMetaType::QByteArray:
        storage.bytes = value.toByteArray();
        bind.buffer_type = MYSQL_TYPE_BLOB;
        break;
    case QMetaType::QDateTime:
        storage.bytes = value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toLatin1();
        bind.buffer_type = MYSQL_TYPE_STRING;
        break;
    case QMetaType::QDate:
        storage.bytes = value.toDate().toString(Qt::ISODate).toLatin1();
        bind.buffer_type = MYSQL_TYPE_STRING;
        break;
    default:
        storage.bytes = value.toString().toUtf8();
        bind.buffer_type = MYSQL_TYPE_STRING;
    }
    storage.length = static_cast<unsigned long>(storage.bytes.size());
    bind.buffer = storage.bytes.data();
    bind.buffer_length = storage.length;
    bind.length = &storage.length;
}

} // namespace

MySqlDriver::~MySqlDriver()
{
    close();
}

void MySqlDriver::open(const ConnectionString& connection, const EngineRoute& route)
{
    close();
    initialiseLibraryOnce();
    // TLS with the server's certificate checked: signed by the installation's certificate
    // authority and naming the host connected to (its name, or its address for an IP).
    const bool encrypted =
        connection.value(QStringLiteral("Encrypt")).compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0;
    const QString authority = connection.value(QStringLiteral("Certificate Authority"));
    if (encrypted && authority.isEmpty())
        throw DatabaseError(QStringLiteral("TLS: no usable certificate authority file is set."));

    m_mysql = mysql_init(nullptr);
    if (!m_mysql)
        throw DatabaseError(QStringLiteral("The MySQL client library is out of memory."));
    // The library runs each non-blocking call on a stack of its own; the TLS handshake needs
    // more than its default.
    const size_t callStack = 512 * 1024;
    mysql_options(m_mysql, MYSQL_OPT_NONBLOCK, &callStack);
    const unsigned int seconds = unsigned(std::max(1, route.loginTimeoutSeconds));
    mysql_options(m_mysql, MYSQL_OPT_CONNECT_TIMEOUT, &seconds);
    mysql_options(m_mysql, MYSQL_OPT_READ_TIMEOUT, &seconds);
    mysql_options(m_mysql, MYSQL_OPT_WRITE_TIMEOUT, &seconds);
    const unsigned long packet = MaxPacketBytes;
    mysql_options(m_mysql, MYSQL_OPT_MAX_ALLOWED_PACKET, &packet);
    mysql_options(m_mysql, MYSQL_SET_CHARSET_NAME, "utf8mb4");
    // A server may ask the client for any local file by name ("LOAD DATA LOCAL"); this one never
    // sends any.
    const unsigned int never = 0;
    mysql_options(m_mysql, MYSQL_OPT_LOCAL_INFILE, &never);
    // Nor does a server choose a library of the computer to load by the plug-in it names.
    const QByteArray pluginFolder = Platform::mysqlPluginFolder();
    if (!pluginFolder.isEmpty())
        mysql_options(m_mysql, MYSQL_PLUGIN_DIR, pluginFolder.constData());
    const QByteArray authorityFile = QFile::encodeName(authority);
    if (encrypted) {
        const my_bool on = 1;
        mysql_options(m_mysql, MYSQL_OPT_SSL_CA, authorityFile.constData());
        mysql_options(m_mysql, MYSQL_OPT_SSL_VERIFY_SERVER_CERT, &on);
        mysql_options(m_mysql, MYSQL_OPT_SSL_ENFORCE, &on);
    }

    const QByteArray host = connection.server().toUtf8(), user = connection.user().toUtf8(),
                     password = connection.password().toUtf8(), catalog = connection.catalog().toUtf8();
    MYSQL* connected = nullptr;
    await(
        m_mysql,
        [&] {
            return mysql_real_connect_start(&connected, m_mysql, host.isEmpty() ? nullptr : host.constData(),
                                            user.constData(), password.constData(),
                                            catalog.isEmpty() ? nullptr : catalog.constData(),
                                            unsigned(std::max(0, connection.port())), nullptr, 0);
        },
        [&](int status) { return mysql_real_connect_cont(&connected, m_mysql, status); });
    if (!connected) {
        const QString text = errorText(mysql_error(m_mysql));
        drop();
        throw DatabaseError(text);
    }
    // The client library falls back to plain text when the server offers no TLS unless told
    // otherwise; the cipher it reports is the proof that this session is encrypted.
    if (encrypted && !mysql_get_ssl_cipher(m_mysql)) {
        drop();
        throw DatabaseError(QStringLiteral(
            "TLS: the server did not set up an encrypted session; it was closed before any statement."));
    }
}

void MySqlDriver::close()
{
    if (!m_mysql)
        return;
    MYSQL* closing = m_mysql;
    m_mysql = nullptr;
    await(
        closing, [&] { return mysql_close_start(closing); },
        [&](int status) { return mysql_close_cont(closing, status); });
}

void MySqlDriver::drop()
{
    if (!m_mysql)
        return;
    const my_socket socket = mysql_get_socket(m_mysql);
    if (socket != NoSocket)
        SocketWait::shutDown(quintptr(socket));
    // Its goodbye fails at once on the shut socket; nothing is waited for.
    mysql_close(m_mysql);
    m_mysql = nullptr;
}

bool MySqlDriver::isOpen() const
{
    return m_mysql != nullptr;
}

void MySqlDriver::fail()
{
    if (!m_mysql)
        throw DatabaseError(QStringLiteral("The connection to the MySQL server is not open."));
    const QString text = errorText(mysql_error(m_mysql));
    // The client library's own errors (a lost or given-up session, a packet too large, a
    // protocol out of step) leave the session unusable; the server's leave it as it was.
    const unsigned int code = mysql_errno(m_mysql);
    if ((code >= CR_MIN_ERROR && code <= CR_MAX_ERROR) || ReadCancellation::requested())
        drop();
    throw DatabaseError(text);
}

ResultTable MySqlDriver::execute(const QString& statement, const QVector<NamedValue>& parameters, int)
{
    return run(statement, parameters, -1);
}

ResultTable MySqlDriver::executeFirstRows(const QString& statement, const QVector<NamedValue>& parameters,
                                          int rows, int)
{
    return run(statement, parameters, std::max(0, rows));
}

ResultTable MySqlDriver::run(const QString& statement, const QVector<NamedValue>& parameters, int rows)
{
    if (!m_mysql)
        throw DatabaseError(QStringLiteral("The connection to the MySQL server is not open."));
    const PositionalStatement positional = PositionalStatement::from(statement, parameters);
    if (positional.values.isEmpty())
        return query(positional.text, rows);

    MYSQL_STMT* prepared = mysql_stmt_init(m_mysql);
    if (!prepared)
        fail();
    // Closed last: by then every row has been read, or the session was dropped and the statement
    // has nothing left to read.
    struct Closing
    {
        MYSQL_STMT* statement;
        ~Closing() { mysql_stmt_close(statement); }
    } closing{prepared};
    const auto failStatement = [&] {
        // The statement's error is the session's as well.
        const QString text = errorText(mysql_stmt_error(prepared));
        if (mysql_stmt_errno(prepared) >= CR_MIN_ERROR || ReadCancellation::requested())
            drop();
        throw DatabaseError(text);
    };

    const QByteArray text = positional.text.toUtf8();
    int result = 0;
    await(
        m_mysql, [&] { return mysql_stmt_prepare_start(&result, prepared, text.constData(), text.size()); },
        [&](int status) { return mysql_stmt_prepare_cont(&result, prepared, status); });
    if (result != 0)
        failStatement();

    std::vector<MYSQL_BIND> binds(std::size_t(positional.values.size()));
    std::vector<BoundValue> values(binds.size());
    for (std::size_t i = 0; i < binds.size(); ++i)
        bindValue(binds[i], values[i], positional.values[qsizetype(i)]);
    if (mysql_stmt_bind_param(prepared, binds.data()))
        failStatement();
    await(
        m_mysql, [&] { return mysql_stmt_execute_start(&result, prepared); },
        [&](int status) { return mysql_stmt_execute_cont(&result, prepared, status); });
    if (result != 0)
        failStatement();

    ResultTable table;
    MYSQL_RES* metadata = mysql_stmt_result_metadata(prepared);
    if (!metadata) {
        table.rowsAffected = int(mysql_stmt_affected_rows(prepared));
        return table;
    }
    const unsigned int count = mysql_num_fields(metadata);
    const MYSQL_FIELD* fields = mysql_fetch_fields(metadata);
    for (unsigned int i = 0; i < count; ++i)
        table.addColumn(QString::fromUtf8(fields[i].name, fields[i].name_length));
    const std::vector<MYSQL_FIELD> kept(fields, fields + count);
    mysql_free_result(metadata);

    // Each value's length first (no buffer: every value is "truncated"), then the value itself
    // once it is known to be within bounds.
    std::vector<MYSQL_BIND> columns(count);
    std::vector<unsigned long> lengths(count);
    std::vector<my_bool> nulls(count), errors(count);
    for (unsigned int i = 0; i < count; ++i) {
        columns[i].buffer_type = MYSQL_TYPE_STRING;
        columns[i].length = &lengths[i];
        columns[i].is_null = &nulls[i];
        columns[i].error = &errors[i];
    }
    if (mysql_stmt_bind_result(prepared, columns.data()))
        failStatement();
    ResultBudget budget;
    QByteArray value;
    for (;;) {
        await(
            m_mysql, [&] { return mysql_stmt_fetch_start(&result, prepared); },
            [&](int status) { return mysql_stmt_fetch_cont(&result, prepared, status); });
        if (result == MYSQL_NO_DATA)
            break;
        if (result == 1)
            failStatement();
        if (rows >= 0 && table.rowCount >= rows) {
            drop(); // more rows than asked for: the rest is not read
            break;
        }
        for (unsigned int i = 0; i < count; ++i) {
            if (nulls[i]) {
                table.column(int(i)).appendNull();
                continue;
            }
            if (!budget.take(lengths[i])) {
                drop();
                throw DatabaseError(TooLarge);
            }
            value.resize(qsizetype(lengths[i]) + 1);
            MYSQL_BIND fetch{};
            fetch.buffer_type = MYSQL_TYPE_STRING;
            fetch.buffer = value.data();
            fetch.buffer_length = lengths[i] + 1;
            if (mysql_stmt_fetch_column(prepared, &fetch, i, 0))
                failStatement();
            appendValue(table.column(int(i)), kept[i], value.constData(), lengths[i]);
        }
        table.endRow();
    }
    return table;
}

ResultTable MySqlDriver::query(const QString& statement, int rows)
{
    const QByteArray text = statement.toUtf8();
    int error = 0;
    await(
        m_mysql, [&] { return mysql_real_query_start(&error, m_mysql, text.constData(), text.size()); },
        [&](int status) { return mysql_real_query_cont(&error, m_mysql, status); });
    if (error != 0)
        fail();

    // The first result that has columns gives the rows; those after it (a procedure's status,
    // more of its results) are read past within the same bounds.
    ResultTable table;
    bool rowsTaken = false;
    ResultBudget budget;
    for (;;) {
        MYSQL_RES* result = mysql_use_result(m_mysql);
        if (result) {
            const bool keep = !rowsTaken;
            rowsTaken = true;
            const unsigned int count = mysql_num_fields(result);
            const MYSQL_FIELD* fields = mysql_fetch_fields(result);
            if (keep)
                for (unsigned int i = 0; i < count; ++i)
                    table.addColumn(QString::fromUtf8(fields[i].name, fields[i].name_length));
            for (;;) {
                MYSQL_ROW row = nullptr;
                await(
                    m_mysql, [&] { return mysql_fetch_row_start(&row, result); },
                    [&](int status) { return mysql_fetch_row_cont(&row, result, status); });
                if (!row)
                    break;
                const bool tooLarge = [&] {
                    const unsigned long* lengths = mysql_fetch_lengths(result);
                    for (unsigned int i = 0; i < count; ++i)
                        if (!budget.take(lengths[i]))
                            return true;
                    return false;
                }();
                if ((keep && rows >= 0 && table.rowCount >= rows) || tooLarge) {
                    // Freeing a result read in part reads the rest first; on the shut socket
                    // that ends at once.
                    SocketWait::shutDown(quintptr(mysql_get_socket(m_mysql)));
                    mysql_free_result(result);
                    drop();
                    if (tooLarge)
                        throw DatabaseError(TooLarge);
                    return table;
                }
                if (!keep)
                    continue;
                const unsigned long* lengths = mysql_fetch_lengths(result);
                for (unsigned int i = 0; i < count; ++i) {
                    if (row[i])
                        appendValue(table.column(int(i)), fields[i], row[i], lengths[i]);
                    else
                        table.column(int(i)).appendNull();
                }
                table.endRow();
            }
            if (mysql_errno(m_mysql) != 0) {
                // A result that failed half-way is not read to its end either.
                SocketWait::shutDown(quintptr(mysql_get_socket(m_mysql)));
                mysql_free_result(result);
                fail();
            }
            mysql_free_result(result);
        } else if (mysql_field_count(m_mysql) != 0) {
            fail();
        } else if (!rowsTaken) {
            table.rowsAffected = std::max(0, table.rowsAffected) + int(mysql_affected_rows(m_mysql));
        }
        if (!mysql_more_results(m_mysql))
            break;
        await(
            m_mysql, [&] { return mysql_next_result_start(&error, m_mysql); },
            [&](int status) { return mysql_next_result_cont(&error, m_mysql, status); });
        if (error > 0)
            fail();
    }
    return table;
}

QVector<ProcedureDeclaration> MySqlDriver::procedureDeclaration(const QString& procedure)
{
    // The catalogue of the connection's own database gives the declared order and direction of
    // the parameters; a procedure without any still has its routine row.
    QVector<NamedValue> name{{QStringLiteral("NAME"), SqlDialect::procedureName(procedure)}};
    const ResultTable rows = execute(
        QStringLiteral(
            "SELECT P.PARAMETER_NAME, P.PARAMETER_MODE, P.DATA_TYPE FROM INFORMATION_SCHEMA.ROUTINES R "
            "LEFT JOIN INFORMATION_SCHEMA.PARAMETERS P ON P.SPECIFIC_SCHEMA = R.ROUTINE_SCHEMA "
            "AND P.SPECIFIC_NAME = R.SPECIFIC_NAME AND P.ORDINAL_POSITION > 0 "
            "WHERE R.ROUTINE_SCHEMA = DATABASE() AND R.ROUTINE_TYPE = 'PROCEDURE' "
            "AND R.ROUTINE_NAME = :NAME ORDER BY P.ORDINAL_POSITION"),
        name, 30);
    // The left join makes the two cases distinct: no row means there is no such procedure, while
    // one row with a NULL name means a procedure without parameters.
    if (rows.rowCount == 0)
        throw DatabaseError(QStringLiteral("Could not find stored procedure '%1'.").arg(procedure));
    QVector<ProcedureDeclaration> declaration;
    // Both OUT and INOUT count as output, being anything other than IN.
    for (int row = 0; row < rows.rowCount; ++row)
        if (!rows.at(row, 0).isNull())
            declaration.append({rows.at(row, 0).toString(), rows.at(row, 1).toString() != QLatin1String("IN"),
                                rows.at(row, 2).toString()});
    return declaration;
}

ResultTable MySqlDriver::callProcedure(const QString& procedure, QVector<ProcedureParameter>& parameters,
                                       int timeoutSeconds)
{
    // Every declared parameter in declared order; the return value a caller lists is no
    // parameter of the call (MySQL procedures return none). Every value travels in a session
    // variable of its own, set by a prepared statement, and the call (whose rows and outputs
    // come through the plain protocol) names only those variables.
    const QVector<ProcedureDeclaration> declared = procedureDeclaration(procedure);
    QStringList declaredNames, variables, outputs;
    for (int i = 0; i < declared.size(); ++i) {
        declaredNames << ProcedureArguments::withAt(declared[i].name);
        variables << QStringLiteral("@b2b_parameter%1").arg(i);
        if (declared[i].isOutput)
            outputs << variables.last();
    }
    const ProcedureArguments arguments(procedure, declaredNames, parameters);
    for (int i = 0; i < declared.size(); ++i)
        execute(QStringLiteral("SET %1 = :VALUE").arg(variables[i]),
                {{QStringLiteral("VALUE"), arguments.values()[i]}}, timeoutSeconds);

    ResultTable table =
        query(QStringLiteral("CALL %1(%2)")
                  .arg(SqlDialect::procedureName(procedure), variables.join(QLatin1Char(','))),
              -1);
    const ResultTable values =
        outputs.isEmpty()
            ? ResultTable()
            : execute(QStringLiteral("SELECT ") + outputs.join(QLatin1Char(',')), {}, timeoutSeconds);
    arguments.writeBack(
        parameters, [&](int i) { return declared[i].isOutput; },
        [&](int i) { return values.at(0, int(outputs.indexOf(variables[i]))); }, QVariant(qlonglong(0)));
    return table;
}

void MySqlDriver::setAutocommit(bool on)
{
    if (!m_mysql)
        throw DatabaseError(QStringLiteral("The connection to the MySQL server is not open."));
    my_bool failed = 0;
    await(
        m_mysql, [&] { return mysql_autocommit_start(&failed, m_mysql, on); },
        [&](int status) { return mysql_autocommit_cont(&failed, m_mysql, status); });
    if (failed)
        fail();
}

void MySqlDriver::beginTransaction()
{
    setAutocommit(false);
}

void MySqlDriver::commitTransaction()
{
    endTransaction(true);
}

void MySqlDriver::rollbackTransaction()
{
    endTransaction(false);
}

void MySqlDriver::endTransaction(bool commit)
{
    my_bool failed = 0;
    if (m_mysql)
        await(
            m_mysql,
            [&] {
                return commit ? mysql_commit_start(&failed, m_mysql) : mysql_rollback_start(&failed, m_mysql);
            },
            [&](int status) {
                return commit ? mysql_commit_cont(&failed, m_mysql, status)
                              : mysql_rollback_cont(&failed, m_mysql, status);
            });
    if (!m_mysql || failed)
        fail();
    setAutocommit(true);
}
