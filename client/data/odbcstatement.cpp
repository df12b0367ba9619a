/*
 * Runs statement text, or reads a result that a catalogue function left open on handle(), and
 * copies the rows into a ResultTable. run() walks through the results of a batch in order, and
 * both paths end in readRows(), which describes the columns once, then fetches row by row and
 * reads each cell with SQLGetData in a C type chosen by the column's kind. Failures become
 * OdbcError exceptions on the way, and the handle is then released by the destructor.
 */
#include "odbcstatement.h"

#include "odbcerror.h"
#include "odbctext.h"

#include <QVector>
#include <limits>

#include "odbcapi.h"

namespace {

void check(SQLRETURN rc, SQLHSTMT statement)
{
    // SQL_NO_DATA passes, since it marks an end or an empty effect rather than a failure; callers
    // that must tell it apart test rc themselves.
    if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA)
        throw OdbcError::fromHandle(SQL_HANDLE_STMT, statement);
}

// Text, read as UTF-16 so that no driver converts it through the process's locale (Microsoft's
// driver turns ş ğ ı İ into "?" under a locale that lacks them), and bytes; a long value comes
// in pieces. Null when the value is NULL.
QVariant readVariable(SQLHSTMT statement, SQLUSMALLINT column, SQLSMALLINT cType)
{
    const bool text = cType == SQL_C_WCHAR;
    char16_t piece[4096];
    // The driver ends each text piece with a terminator, so of 8192 bytes 8190 carry text; bytes
    // need none and fill all 8192.
    const SQLLEN room = SQLLEN(sizeof piece) - (text ? SQLLEN(sizeof(char16_t)) : 0);
    auto value = [text](const void* data, qsizetype bytes) {
        return text ? QVariant(QString::fromUtf16(static_cast<const char16_t*>(data), bytes / 2))
                    : QVariant(QByteArray(static_cast<const char*>(data), bytes));
    };
    QByteArray whole;
    for (;;) {
        SQLLEN indicator = 0;
        // Each call goes on where the last one stopped. A text of 10000 bytes first reports 10000,
        // more than 8190, so 8190 are kept; the next call reports the remaining 1810 and ends the
        // loop.
        const SQLRETURN rc = SQLGetData(statement, column, cType, piece, sizeof piece, &indicator);
        if (rc == SQL_NO_DATA)
            break;
        check(rc, statement);
        if (indicator == SQL_NULL_DATA)
            return QVariant();
        // A piece is full when the driver has more, or cannot tell how much.
        const bool full = indicator == SQL_NO_TOTAL || indicator > room;
        const qsizetype length = full ? qsizetype(room) : qsizetype(indicator);
        if (!full && whole.isEmpty()) // the usual case: the whole value in one piece
            return value(piece, length);
        whole.append(reinterpret_cast<const char*>(piece), length);
        if (!full)
            break;
    }
    return value(whole.constData(), whole.size());
}

} // namespace

OdbcStatement::OdbcStatement(void* connection)
{
    // No statement handle exists yet, so the diagnostics are read from the connection.
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, connection, &m_handle)))
        throw OdbcError::fromHandle(SQL_HANDLE_DBC, connection, QStringLiteral("Cannot create a statement."));
}

OdbcStatement::~OdbcStatement()
{
    free();
}

void OdbcStatement::free()
{
    if (m_handle)
        SQLFreeHandle(SQL_HANDLE_STMT, m_handle);
    // Makes a second call, such as the destructor's after an early free(), do nothing.
    m_handle = nullptr;
}

ResultTable OdbcStatement::run(const QString& text, ResultTable* last)
{
    ResultTable table;
    SQLRETURN rc = SQLExecDirectW(m_handle, OdbcText::of(text), SQLINTEGER(text.size()));
    check(rc, m_handle);
    for (;;) {
        // A searched UPDATE or DELETE that found nothing reports "no data": a count of 0.
        SQLSMALLINT columns = 0;
        if (rc != SQL_NO_DATA)
            check(SQLNumResultCols(m_handle, &columns), m_handle);
        if (columns > 0) {
            // The test is on columns, not rows, so an empty first result still counts as the first
            // and later ones go to last.
            if (table.columns.isEmpty()) {
                readRows(table);
            } else if (last) {
                *last = ResultTable();
                readRows(*last);
            }
        } else {
            SQLLEN count = 0;
            if (rc != SQL_NO_DATA)
                check(SQLRowCount(m_handle, &count), m_handle);
            // rowsAffected starts at -1 for no count: counts of 3 and 2 take it to 3, then 5. A
            // negative count means the driver does not know, and is left out.
            if (count >= 0)
                table.rowsAffected = qMax(table.rowsAffected, 0) + int(count);
        }
        rc = SQLMoreResults(m_handle);
        // Here SQL_NO_DATA means that the batch has ended, unlike after SQLExecDirectW, where
        // further results may follow.
        if (rc == SQL_NO_DATA)
            break;
        check(rc, m_handle);
    }
    return table;
}

ResultTable OdbcStatement::readOpenResult()
{
    ResultTable table;
    readRows(table);
    return table;
}

void OdbcStatement::readRows(ResultTable& table)
{
    SQLSMALLINT columns = 0;
    check(SQLNumResultCols(m_handle, &columns), m_handle);
    QVector<OdbcType::Kind> kinds;
    for (SQLUSMALLINT column = 1; column <= columns; ++column) {
        SQLWCHAR name[256] = {};
        SQLSMALLINT nameLength = 0, sqlType = 0, digits = 0, nullable = 0;
        SQLULEN size = 0;
        check(SQLDescribeColW(m_handle, column, name, SQLSMALLINT(std::size(name)), &nameLength, &sqlType,
                              &size, &digits, &nullable),
              m_handle);
        table.addColumn(OdbcText::from(name, nameLength, int(std::size(name))));
        kinds << OdbcType::kindOf(sqlType);
    }

    // A driver that has the whole result at hand says how many rows it holds.
    SQLLEN expected = 0;
    // The count is only a hint for reserving memory; a failure or -1 is ignored and the rows are
    // still read to the end.
    if (SQL_SUCCEEDED(SQLRowCount(m_handle, &expected)) && expected > 0)
        table.reserve(int(qMin<SQLLEN>(expected, std::numeric_limits<int>::max())));

    SQLRETURN rc;
    while ((rc = SQLFetch(m_handle)) != SQL_NO_DATA) {
        check(rc, m_handle);
        // Left to right, as many drivers require of SQLGetData.
        for (SQLUSMALLINT column = 1; column <= columns; ++column) {
            SQLLEN indicator = 0;
            QVariant value;
            switch (kinds[column - 1]) {
            case OdbcType::Kind::Integer: {
                SQLBIGINT number = 0;
                check(SQLGetData(m_handle, column, SQL_C_SBIGINT, &number, 0, &indicator), m_handle);
                if (indicator != SQL_NULL_DATA)
                    value = QVariant(qlonglong(number));
                break;
            }
            // A decimal is read as a double, so about 15 significant digits are kept.
            case OdbcType::Kind::Decimal:
            case OdbcType::Kind::Float: {
                double number = 0;
                check(SQLGetData(m_handle, column, SQL_C_DOUBLE, &number, 0, &indicator), m_handle);
                if (indicator != SQL_NULL_DATA)
                    value = QVariant(number);
                break;
            }
            case OdbcType::Kind::Text:
                value = readVariable(m_handle, column, SQL_C_WCHAR);
                break;
            case OdbcType::Kind::Binary:
                value = readVariable(m_handle, column, SQL_C_BINARY);
                break;
            case OdbcType::Kind::Timestamp: {
                SQL_TIMESTAMP_STRUCT t{};
                check(SQLGetData(m_handle, column, SQL_C_TYPE_TIMESTAMP, &t, sizeof t, &indicator), m_handle);
                if (indicator != SQL_NULL_DATA)
                    value = QVariant(OdbcText::moment(t));
                break;
            }
            case OdbcType::Kind::Date: {
                SQL_DATE_STRUCT d{};
                check(SQLGetData(m_handle, column, SQL_C_TYPE_DATE, &d, sizeof d, &indicator), m_handle);
                if (indicator != SQL_NULL_DATA)
                    value = QVariant(OdbcText::moment(d));
                break;
            }
            case OdbcType::Kind::Time: {
                SQL_TIME_STRUCT t{};
                check(SQLGetData(m_handle, column, SQL_C_TYPE_TIME, &t, sizeof t, &indicator), m_handle);
                if (indicator != SQL_NULL_DATA)
                    value = QVariant(OdbcText::moment(t));
                break;
            }
            }
            // A NULL leaves value invalid but is still appended, so the columns stay level with
            // rowCount.
            table.column(column - 1).appendValue(value);
        }
        table.endRow();
    }
}
