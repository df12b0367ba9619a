#include "textdecoding.h"

#include <QStringDecoder>

namespace {

// 0x80 to 0x9F of Windows-1254; the five bytes the code page leaves undefined stay the control
// characters of the same number, as Windows maps them.
constexpr char16_t Upper[32] = {u'\u20AC', u'\u0081', u'\u201A', u'\u0192', u'\u201E', u'\u2026', u'\u2020',
                                u'\u2021', u'\u02C6', u'\u2030', u'\u0160', u'\u2039', u'\u0152', u'\u008D',
                                u'\u008E', u'\u008F', u'\u0090', u'\u2018', u'\u2019', u'\u201C', u'\u201D',
                                u'\u2022', u'\u2013', u'\u2014', u'\u02DC', u'\u2122', u'\u0161', u'\u203A',
                                u'\u0153', u'\u009D', u'\u009E', u'\u0178'};

QString fromWindows1254Line(QByteArrayView line)
{
    QString text(line.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < line.size(); ++i)
        text[i] = TextDecoding::fromWindows1254(line[i]);
    return text;
}

} // namespace

namespace TextDecoding {

QChar fromWindows1254(char byte)
{
    const uchar b = uchar(byte);
    if (b >= 0x80 && b < 0xA0)
        return QChar(Upper[b - 0x80]);
    // From 0xA0 on it is Latin-1 but for the six letters that Turkish adds in its places.
    switch (b) {
    case 0xD0:
        return QChar(u'Ğ');
    case 0xDD:
        return QChar(u'İ');
    case 0xDE:
        return QChar(u'Ş');
    case 0xF0:
        return QChar(u'ğ');
    case 0xFD:
        return QChar(u'ı');
    case 0xFE:
        return QChar(u'ş');
    default:
        return QChar(b);
    }
}

QString decode(const QByteArray& bytes)
{
    if (bytes.startsWith("\xFF\xFE"))
        return QStringDecoder(QStringDecoder::Utf16LE)(QByteArrayView(bytes).sliced(2));
    if (bytes.startsWith("\xFE\xFF"))
        return QStringDecoder(QStringDecoder::Utf16BE)(QByteArrayView(bytes).sliced(2));
    QByteArrayView rest(bytes);
    if (rest.startsWith("\xEF\xBB\xBF"))
        rest = rest.sliced(3);
    QString text;
    text.reserve(rest.size());
    while (!rest.isEmpty()) {
        const qsizetype end = rest.indexOf('\n');
        const QByteArrayView line = end < 0 ? rest : rest.first(end + 1);
        rest = rest.sliced(line.size());
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString decoded = utf8(line);
        text += utf8.hasError() ? fromWindows1254Line(line) : decoded;
    }
    return text;
}

} // namespace TextDecoding
