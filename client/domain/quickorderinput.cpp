/*
 * Reads a dealer's list into rows of text cells, from pasted text or the bytes of a .csv file, and
 * writes such rows back as .csv. Both readers drop blank rows but keep rows of unequal length, so
 * later code reads cells through cell(), which answers an absent column with an empty text. The
 * column guess works on these rows: it looks for headings first and falls back on which columns
 * hold only numbers.
 */
#include "quickorderinput.h"

#include "productcodekey.h"

#include <QRegularExpression>
#include <QStringDecoder>

namespace {

// A quantity as spreadsheets and dealers write it: digits with a decimal point or comma.
bool looksLikeNumber(const QString& text)
{
    // Accepts "12", "-3" and "12,5" but not "1.234,5" or "1e3". It only tells numbers from codes;
    // whether the quantity can be ordered is decided in QuickOrder.
    static const QRegularExpression number(QStringLiteral("^[+-]?[0-9]+([.,][0-9]+)?$"));
    return number.match(text.trimmed()).hasMatch();
}

int columnCount(const QuickOrderRows& rows)
{
    // Rows may differ in length, so the widest one counts; 0 when there are no rows.
    qsizetype columns = 0;
    for (const QStringList& row : rows)
        columns = qMax(columns, row.size());
    return int(columns);
}

enum class Heading
{
    None,
    Code,
    Quantity
};

Heading headingOf(const QString& text)
{
    // The key form removes case, spaces, dots and dashes, so "Ürün Kodu" is compared as "ÜRÜNKODU"
    // and matches KOD.
    const QString key = ProductCodeKey::of(text);
    if (key.isEmpty())
        return Heading::None;
    // Quantity words are tried first, so a heading with words of both kinds, such as "Parça Adet",
    // names the quantity.
    for (const char16_t* word : {u"MİKTAR", u"MIKTAR", u"ADET", u"QTY", u"QUANTITY", u"SAYI"})
        if (key.contains(QStringView(word)))
            return Heading::Quantity;
    for (const char16_t* word : {u"KOD", u"OEM", u"PARÇA", u"PARCA", u"CODE", u"PART", u"REF"})
        if (key.contains(QStringView(word)))
            return Heading::Code;
    return Heading::None;
}

QStringList splitCsvLine(const QString& text, qsizetype& at, QChar separator)
{
    // Reads one record from `at` and leaves `at` behind its line end, ready for the next call.
    // Between quotes, separators and line breaks are plain text, so a record can span several
    // lines; a quote that is never closed runs to the end of the text.
    QStringList cells;
    QString current;
    bool quoted = false;
    while (at < text.size()) {
        const QChar c = text[at++];
        if (quoted) {
            if (c == u'"') {
                // Two quotes in a row inside a quoted cell stand for one; a single one closes the
                // quoting.
                if (at < text.size() && text[at] == u'"') {
                    current += u'"';
                    ++at;
                } else {
                    quoted = false;
                }
            } else {
                current += c;
            }
        } else if (c == u'"') {
            quoted = true;
        } else if (c == separator) {
            cells << current;
            current.clear();
        } else if (c == u'\n' || c == u'\r') {
            if (c == u'\r' && at < text.size() && text[at] == u'\n')
                ++at;
            break;
        } else {
            current += c;
        }
    }
    // The last cell has no separator after it, so "a;" gives two cells, the second empty.
    cells << current;
    return cells;
}

// Windows-1254 is Latin-1 but for the six letters that Turkish adds in its places.
QString fromTurkishCodePage(const QByteArray& data)
{
    // Latin-1 gives each byte the character of the same number, so the byte values can be tested
    // on the decoded text: 0xFE arrives as þ and becomes ş.
    QString text = QString::fromLatin1(data);
    for (QChar& c : text) {
        switch (c.unicode()) {
        case 0xD0:
            c = u'Ğ';
            break;
        case 0xDD:
            c = u'İ';
            break;
        case 0xDE:
            c = u'Ş';
            break;
        case 0xF0:
            c = u'ğ';
            break;
        case 0xFD:
            c = u'ı';
            break;
        case 0xFE:
            c = u'ş';
            break;
        default:
            break;
        }
    }
    return text;
}

bool isBlank(const QStringList& row)
{
    for (const QString& c : row)
        if (!c.trimmed().isEmpty())
            return false;
    return true;
}

} // namespace

namespace QuickOrderInput {

QString cell(const QStringList& row, int column)
{
    // A column of -1, meaning none, gives an empty text as well.
    return column >= 0 && column < row.size() ? row[column].trimmed() : QString();
}

QuickOrderRows fromText(const QString& text)
{
    QStringList lines = text.split(u'\n');
    for (QString& line : lines)
        if (line.endsWith(u'\r'))
            line.chop(1);
    // Decided once for the whole text: with a tab anywhere, a line without one becomes a single
    // cell and is not split at its last space.
    const bool cells = text.contains(u'\t');
    QuickOrderRows rows;
    for (const QString& line : lines) {
        if (line.trimmed().isEmpty())
            continue;
        if (cells) {
            // Split untrimmed, because a leading tab stands for an empty first cell and trimming
            // it would shift the columns.
            rows << line.split(u'\t');
            continue;
        }
        // Runs of spaces shrink to one, so "04465  12345   3" gives the code "04465 12345" and the
        // quantity "3".
        const QString trimmed = line.simplified();
        const qsizetype space = trimmed.lastIndexOf(u' ');
        if (space > 0 && looksLikeNumber(trimmed.mid(space + 1)))
            rows << QStringList{trimmed.left(space), trimmed.mid(space + 1)};
        else
            rows << QStringList{trimmed};
    }
    return rows;
}

QuickOrderRows fromCsv(const QByteArray& bytes)
{
    QByteArray data = bytes;
    if (data.startsWith("\xEF\xBB\xBF"))
        data.remove(0, 3);
    // Stateless, since these bytes are the whole file: a character cut off at the end is an error,
    // not the start of more input.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(data);
    // Asked only after the conversion to QString above, which is what runs the decoder.
    if (utf8.hasError())
        text = fromTurkishCodePage(data);
    // The separator: the candidate the first line holds most often outside quotes.
    QChar separator = u';';
    {
        qsizetype end = 0;
        const QString first = text.left(text.indexOf(u'\n') < 0 ? text.size() : text.indexOf(u'\n'));
        int best = 0;
        for (const QChar candidate : {QChar(u';'), QChar(u','), QChar(u'\t')}) {
            // splitCsvLine() moves this position, so each candidate has to start from 0 again.
            end = 0;
            const int count = int(splitCsvLine(first, end, candidate).size()) - 1;
            // Strictly greater, so a tie goes to the earlier candidate, and a first line with no
            // separator at all keeps ';'.
            if (count > best) {
                best = count;
                separator = candidate;
            }
        }
    }
    QuickOrderRows rows;
    qsizetype at = 0;
    while (at < text.size()) {
        const QStringList row = splitCsvLine(text, at, separator);
        if (!isBlank(row))
            rows << row;
    }
    return rows;
}

QByteArray toCsv(const QuickOrderRows& rows)
{
    QString text;
    for (const QStringList& row : rows) {
        QStringList cells;
        for (const QString& c : row) {
            // A cell such as 3" boru is written as "3"" boru", which splitCsvLine() turns back
            // into the same text.
            if (c.contains(u';') || c.contains(u'"') || c.contains(u'\n') || c.contains(u'\r'))
                cells << u'"' + QString(c).replace(u'"', QStringLiteral("\"\"")) + u'"';
            else
                cells << c;
        }
        text += cells.join(u';') + QStringLiteral("\r\n");
    }
    return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

} // namespace QuickOrderInput

QuickOrderColumns QuickOrderColumns::guess(const QuickOrderRows& rows)
{
    using QuickOrderInput::cell;
    QuickOrderColumns columns;
    const int count = columnCount(rows);
    // With a single column there is nothing to tell apart: the defaults take it as codes, without
    // headings or quantities.
    if (rows.isEmpty() || count <= 1)
        return columns;

    int codeHeading = -1, quantityHeading = -1;
    for (int c = 0; c < count; ++c) {
        const Heading heading = headingOf(cell(rows.first(), c));
        if (heading == Heading::Code && codeHeading < 0)
            codeHeading = c;
        else if (heading == Heading::Quantity && quantityHeading < 0 &&
                 !looksLikeNumber(cell(rows.first(), c)))
            quantityHeading = c;
    }
    // One recognised heading is enough to treat the first row as headings and keep it out of the
    // column check below.
    columns.headings = codeHeading >= 0 || quantityHeading >= 0;
    const int first = columns.headings ? 1 : 0;

    // Per column: whether it holds anything, and whether everything it holds is a number.
    QVector<bool> filled(count, false), numeric(count, true);
    for (int r = first; r < rows.size(); ++r)
        for (int c = 0; c < count; ++c) {
            const QString value = cell(rows[r], c);
            if (value.isEmpty())
                continue;
            filled[c] = true;
            // An empty column stays numeric, so `filled` must be asked along with it.
            numeric[c] = numeric[c] && looksLikeNumber(value);
        }
    int quantity = quantityHeading;
    // From the right: in "A1 | Fren | 120 | 4" column 3 becomes the quantity, and the code search
    // below then takes column 0.
    if (quantity < 0)
        for (int c = count - 1; c >= 0 && quantity < 0; --c)
            if (filled[c] && numeric[c] && c != codeHeading)
                quantity = c;
    int code = codeHeading;
    for (int c = 0; c < count && code < 0; ++c)
        if (filled[c] && c != quantity && !numeric[c])
            code = c;
    // Codes may be all digits: for "4465 | 2" the quantity is column 1, and only this second
    // search finds the code in column 0.
    for (int c = 0; c < count && code < 0; ++c)
        if (filled[c] && c != quantity)
            code = c;
    if (code < 0) { // a single filled column of numbers: codes without quantities
        code = quantity < 0 ? 0 : quantity;
        quantity = -1;
    }
    columns.code = code;
    columns.quantity = quantity;
    int filledColumns = 0;
    for (bool f : filled)
        filledColumns += f ? 1 : 0;
    // With at most two filled columns there is no third one that could have been meant; with more,
    // only headings for both make the guess certain.
    columns.obvious = (codeHeading >= 0 && quantityHeading >= 0) || filledColumns <= 2;
    return columns;
}
