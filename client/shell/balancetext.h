#pragma once

#include <QLocale>
#include <QString>

namespace BalanceText {

// The status line's balance panel: "Güncel Borcunuz : " + the balance rounded to cents in its
// shortest decimal form + " TL", then " BORÇ" for a debt (positive) or " ALACAK" for a credit
// (negative); nothing at zero.
QString statusText(double total, const QLocale& locale = QLocale());

} // namespace BalanceText
