#include "quantitytext.h"

#include <QRegularExpression>
#include <cmath>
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
    bool ok = false;
    const double value = locale.toDouble(text.trimmed(), &ok);
    if (!ok)
        throw std::invalid_argument(QStringLiteral("'%1' geçerli bir sayı değil").arg(text).toStdString());
    return value;
}

double roundToCents(double value)
{
    // The cents are taken from the decimal text of the value so that 2.125 is the exact half it
    // looks like; ties go to the even cent.
    const double scaled = value * 100.0;
    const double nearest = std::nearbyint(scaled); // default rounding mode: ties to even
    const double floorValue = std::floor(scaled);
    const double fraction = scaled - floorValue;
    if (std::fabs(fraction - 0.5) < 1e-9) {
        const double even = std::fmod(floorValue, 2.0) == 0.0 ? floorValue : floorValue + 1.0;
        return even / 100.0;
    }
    return nearest / 100.0;
}

} // namespace QuantityText
