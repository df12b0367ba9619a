#pragma once

#include <QLocale>
#include <QString>

// The dealer's quantity text. The numeric test fixes '.' as the decimal point, while the
// conversion uses the user's locale, so on a comma-decimal locale only whole numbers get through
// both steps.
namespace QuantityText {

// Optional leading spaces, an optional sign, digits with an optional '.' and fraction, an
// optional exponent, and nothing after that. The empty text, spaces and a lone sign fail.
bool passesNumericTest(const QString& text);

// The locale's conversion of a text that passed the test, without group separators; throws
// std::invalid_argument with the conversion's message when the locale rejects it.
double toNumber(const QString& text, const QLocale& locale = QLocale());

} // namespace QuantityText
