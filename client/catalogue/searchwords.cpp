/*
 * Upper-cases typed text one character at a time and cuts search text at its spaces, keeping no
 * state between calls.
 */
#include "searchwords.h"

namespace SearchWords {

QString upperTyped(const QString& typed, const QLocale& locale)
{
    QString result;
    result.reserve(typed.size());
    for (const QChar c : typed) {
        if (c == u'i')
            result += QChar(0x0130);
        else if (c == QChar(0x0131))
            result += u'I';
        else
            result += locale.toUpper(QString(c));
    }
    return result;
}

QStringList split(const QString& text)
{
    QStringList pieces;
    QString rest = text;
    int cut;
    while ((cut = rest.indexOf(u' ')) >= 0) {
        // The piece is taken with its space, which remove then strips: "A B" gives "A" and leaves
        // "B".
        pieces << rest.left(cut + 1).remove(u' ');
        rest = rest.mid(cut + 1);
    }
    pieces << rest.remove(u' ');
    return pieces;
}

} // namespace SearchWords
