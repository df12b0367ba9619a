#pragma once

#include <QLocale>
#include <QString>

// Numbers as the client writes them in titles and the status line.
namespace DecimalText {

// Rounded to cents, in the shortest decimal form with the locale's decimal separator and no
// grouping: 2.72 -> "2,72", -150.5 -> "-150,5", 0 -> "0" under Turkish settings.
QString shortest(double value, const QLocale& locale = QLocale());

} // namespace DecimalText
