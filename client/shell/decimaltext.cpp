/*
 * Formats a number for display by rounding it to cents first, then dropping trailing zeros and
 * grouping.
 */
#include "decimaltext.h"

#include "money.h"

namespace DecimalText {

QString shortest(double value, const QLocale& locale)
{
    QLocale plain = locale;
    plain.setNumberOptions(QLocale::OmitGroupSeparator);
    return plain.toString(Money::roundToCents(value), 'f', QLocale::FloatingPointShortest);
}

} // namespace DecimalText
