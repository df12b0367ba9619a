#include "quantitytext.h"

#include <QRegularExpression>
#include <stdexcept>

namespace QuantityText {

bool passesNumericTest(const QString& text)
{
    static const QRegularExpression pattern(
        QStringLiteral("^ *[+-]?(?=.)[0-9]*(\\.[0-9]*)?([eE][+-]?[0-9]+)?$"));
    if (!pattern.match(text).hasMatch())
        return false;
    // "At least one further character" after the sign, and that must hold a digit somewhere
    // in the mantissa: ".", "+." and "e5" are not numbers.
    static const QRegularExpression digit(QStringLiteral("^ *[+-]?\\.?[0-9]"));
    return digit.match(text).hasMatch();
}

double toNumber(const QString& text, const QLocale& locale)
{
    // The locale's group separator is not accepted: on Turkish settings "2.500" would otherwise
    // become two thousand five hundred instead of being refused.
    QLocale conversion = locale;
    conversion.setNumberOptions(conversion.numberOptions() | QLocale::RejectGroupSeparator);
    bool ok = false;
    const double value = conversion.toDouble(text.trimmed(), &ok);
    if (!ok)
        throw std::invalid_argument(QStringLiteral("'%1' geçerli bir sayı değil").arg(text).toStdString());
    return value;
}

} // namespace QuantityText
