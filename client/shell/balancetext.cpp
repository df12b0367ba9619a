#include "balancetext.h"

#include "decimaltext.h"
#include "money.h"

namespace BalanceText {

QString statusText(double total, const QLocale& locale)
{
    // The suffix follows the amount shown, so a remainder below a cent reads "0 TL" alone.
    const double shown = Money::roundToCents(total);
    QString text =
        QStringLiteral("Güncel Borcunuz : ") + DecimalText::shortest(shown, locale) + QStringLiteral(" TL");
    if (shown > 0)
        text += QStringLiteral(" BORÇ");
    else if (shown < 0)
        text += QStringLiteral(" ALACAK");
    return text;
}

} // namespace BalanceText
