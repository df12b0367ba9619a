#include "decimaltext.h"

#include <cmath>

namespace DecimalText {

double roundToCents(double value)
{
    const double scaled = value * 100.0;
    const double lower = std::floor(scaled);
    double cents;
    if (scaled - lower == 0.5)
        cents = std::fmod(lower, 2.0) == 0.0 ? lower : lower + 1.0;
    else
        cents = std::round(scaled);
    const double result = cents / 100.0;
    return result == 0.0 ? 0.0 : result; // never "-0"
}

QString shortest(double value, const QLocale& locale)
{
    QLocale plain = locale;
    plain.setNumberOptions(QLocale::OmitGroupSeparator);
    return plain.toString(roundToCents(value), 'f', QLocale::FloatingPointShortest);
}

} // namespace DecimalText
