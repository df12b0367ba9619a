#include "turkishcase.h"

namespace TurkishCase {

QString upper(const QString& text)
{
    QString dotted = text;
    dotted.replace(QLatin1Char('i'), QChar(0x0130));
    // Unicode maps ı (U+0131) to I already.
    return dotted.toUpper();
}

} // namespace TurkishCase
