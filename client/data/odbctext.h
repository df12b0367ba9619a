#pragma once

#include <QString>

#include "odbcapi.h"

#include <cstdio>

// Text between the client and the ODBC driver manager, as UTF-16 (unixODBC's SQLWCHAR).
namespace OdbcText {

inline SQLWCHAR* of(const QString& text)
{
    return const_cast<SQLWCHAR*>(reinterpret_cast<const SQLWCHAR*>(text.utf16()));
}

// A text the driver wrote into a buffer of `capacity` units. Some drivers report the length in
// bytes rather than units; the text ends at its terminator either way.
inline QString from(const SQLWCHAR* buffer, int reportedLength, int capacity)
{
    int length = qBound(0, reportedLength, capacity - 1);
    for (int i = 0; i < length; ++i)
        if (buffer[i] == 0)
            length = i;
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(buffer), length);
}

// A moment as this client's data layer gives every date and time, the way the ERP stand-in
// stores them: "yyyy-MM-dd HH:mm:ss" (".zzz" only when there are milliseconds); a date alone at
// 00:00:00, a time of day alone on 1899-12-30. Both drivers thus hand the screens one form.
inline QString moment(int year, int month, int day, int hour, int minute, int second, int millisecond)
{
    char text[32];
    const int length = millisecond > 0
                           ? std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d.%03d", year,
                                           month, day, hour, minute, second, millisecond)
                           : std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", year, month,
                                           day, hour, minute, second);
    return QString::fromLatin1(text, length);
}

inline QString moment(const SQL_TIMESTAMP_STRUCT& t)
{
    return moment(t.year, t.month, t.day, t.hour, t.minute, t.second, int(t.fraction / 1000000u));
}

inline QString moment(const SQL_DATE_STRUCT& d)
{
    return moment(d.year, d.month, d.day, 0, 0, 0, 0);
}

inline QString moment(const SQL_TIME_STRUCT& t)
{
    return moment(1899, 12, 30, t.hour, t.minute, t.second, 0);
}

} // namespace OdbcText
