#pragma once

#include "databaseerror.h"

// An error an ODBC driver reported, in its own words: one "SQLSTATE: message" line per
// diagnostic record ("42S02: [FreeTDS][SQL Server]Invalid object name 'STOKX'.").
class OdbcError : public DatabaseError
{
public:
    // Reads the diagnostic records of a handle right after the call that failed; handleType is
    // SQL_HANDLE_ENV, SQL_HANDLE_DBC or SQL_HANDLE_STMT. `fallback` is the text when the driver
    // left no record.
    static OdbcError fromHandle(short handleType, void* handle, const QString& fallback = QString());

    QString sqlState() const { return m_sqlState; }
    // SQLSTATE class 08: the session with the server is gone and cannot be used any more.
    bool sessionLost() const { return m_sqlState.startsWith(QLatin1String("08")); }

private:
    OdbcError(const QString& text, const QString& sqlState) : DatabaseError(text), m_sqlState(sqlState) {}

    QString m_sqlState;
};
