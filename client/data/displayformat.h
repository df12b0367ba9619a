#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QVariant>

// The display formats of the product ("#,##0.00 TL", "#.00 TL", "0#.00", "##.## Adet",
// "%2.2n", "%2.2m", "dd.mm.yyyy hh:nn"), rendered with the user's locale: one formatter for
// every grid, label and report.
namespace DisplayFormat {

// A float picture: '0' a digit always shown, '#' a digit shown when significant, '.' the
// locale's decimal separator, ',' in the integer part the locale's thousands separator, text in
// quotes or any other character as it stands; up to three sections "positive;negative;zero".
// Halves round away from zero.
QString formatFloat(const QString& format, double value, const QLocale& locale = QLocale());

// "%[width][.precision](n|m|f|d)": n with thousands separators, m as money with the " TL" suffix,
// f fixed, d integer.
QString formatPrintf(const QString& format, double value, const QLocale& locale = QLocale());

// A date picture in the product's letters: d, dd, m, mm, yy, yyyy, h, hh, n, nn, s, ss
// ("mm" right after an hour means minutes).
QString formatDateTime(const QString& format, const QDateTime& value);

// A value rendered by whichever of the above the format is; an empty format gives the value's
// plain text (numbers in the locale, dates as dd.MM.yyyy with the time when it has one).
QString formatValue(const QString& format, const QVariant& value, const QLocale& locale = QLocale());

// The value as a date-time: dates are stored as ISO text by the stand-in and arrive as QDateTime
// from servers.
QDateTime toDateTime(const QVariant& value);

} // namespace DisplayFormat
