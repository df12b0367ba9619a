/*
 * Builds the key in one pass over the code's characters, dropping separators and upper-casing a
 * fixed set of letters: "ab-1.i 2" becomes "AB1İ2".
 */
#include "productcodekey.h"

namespace ProductCodeKey {

QString of(const QString& code)
{
    QString key;
    key.reserve(code.size());
    for (const QChar c : code) {
        if (c.isSpace() || c == u'.' || c == u'-')
            continue;
        const char16_t u = c.unicode();
        if (u >= u'a' && u <= u'z')
            key += u == u'i' ? QChar(u'İ') : QChar(char16_t(u - u'a' + u'A'));
        else if (u == u'ı')
            key += u'I';
        else if (u == u'ç' || u == u'ğ' || u == u'ö' || u == u'ş' || u == u'ü' || u == u'â' || u == u'î' ||
                 u == u'û')
            key += c.toUpper();
        else
            key += c;
    }
    // Empty when the code held nothing but spaces, dots or dashes.
    return key;
}

} // namespace ProductCodeKey
