/*
 * Joins the diagnostic records of an ODBC handle into one error text and keeps the first record's
 * SQLSTATE, by which sessionLost() judges the session.
 */
#include "odbcerror.h"

#include "odbctext.h"

#include <QStringList>

#include "odbcapi.h"

#include <iterator>

OdbcError OdbcError::fromHandle(short handleType, void* handle, const QString& fallback)
{
    QStringList lines;
    QString firstState;
    // Records are numbered from 1, and the first number that yields none ends the loop.
    for (SQLSMALLINT record = 1;; ++record) {
        SQLWCHAR state[6] = {};
        SQLWCHAR message[2048] = {};
        SQLINTEGER native = 0;
        SQLSMALLINT length = 0;
        const SQLRETURN rc = SQLGetDiagRecW(handleType, handle, record, state, &native, message,
                                            SQLSMALLINT(std::size(message)), &length);
        if (!SQL_SUCCEEDED(rc))
            break;
        const QString sqlState = QString::fromUtf16(reinterpret_cast<const char16_t*>(state), 5);
        if (firstState.isEmpty())
            firstState = sqlState;
        // The driver reports the message's full length, which may exceed the buffer, so the
        // capacity goes along with it.
        lines << sqlState + QStringLiteral(": ") +
                     OdbcText::from(message, length, int(std::size(message))).trimmed();
    }
    return OdbcError(lines.isEmpty() ? fallback : lines.join(QLatin1Char('\n')), firstState);
}
