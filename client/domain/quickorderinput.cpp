/*
 * Turns pasted text or CSV bytes into rows of cells, writes rows back as CSV, and guesses which
 * columns hold the code and the quantity. readCsv() decodes the bytes, picks the separator from
 * the first line and then has splitCsvLine() consume one record after another from a shared
 * position. QuickOrderColumns::guess() takes the rows of either reader and goes by heading words
 * first, by the columns' contents second. Rows may differ in length, since cell() reads a missing
 * cell as empty.
 */
#include "quickorderinput.h"

#include "productcodekey.h"
#include "readprogress.h"
#include "readrefusal.h"
#include "sheetcells.h"
#include "textdecoding.h"

#include <QRegularExpression>

namespace {

// A quantity as spreadsheets and dealers write it: digits with a decimal point or comma.
bool looksLikeNumber(const QString& text)
{
    // Takes "12", "+3" and "-1,5" but not "1.234,5", ",5" or "12 ADET". It only tells numbers from
    // codes; whether the basket accepts the quantity is decided elsewhere.
    static const QRegularExpression number(QStringLiteral("^[+-]?[0-9]+([.,][0-9]+)?$"));
    return number.match(text.trimmed()).hasMatch();
}

int columnCount(const QuickOrderRows& rows)
{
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

// Quantity words are tried first, so a heading whose key holds both PARÇA and ADET names the
// quantity. A word counts wherever it stands in the key.
Heading headingOf(const QString& text)
{
    const QString key = ProductCodeKey::of(text);
    if (key.isEmpty())
        return Heading::None;
    for (const char16_t* word : {u"MİKTAR", u"MIKTAR", u"ADET", u"QTY", u"QUANTITY", u"SAYI"})
        if (key.contains(QStringView(word)))
            return Heading::Quantity;
    for (const char16_t* word : {u"KOD", u"OEM", u"PARÇA", u"PARCA", u"CODE", u"PART", u"REF"})
        if (key.contains(QStringView(word)))
            return Heading::Code;
    return Heading::None;
}

// Reads one record starting at `at` and leaves `at` behind its line end, ready for the next call.
// Line breaks inside quotes belong to the cell, so a record can span several text lines; an
// unclosed quote runs to the end of the text.
QStringList splitCsvLine(const QString& text, qsizetype& at, QChar separator)
{
    QStringList cells;
    QString current;
    bool quoted = false;
    while (at < text.size()) {
        const QChar c = text[at++];
        if (quoted) {
            if (c == u'"') {
                // Inside quotes a doubled quote stands for one: "a""b" in quotes yields a"b.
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
            // A line wider than a sheet is no list; stopping here keeps it from filling memory.
            if (cells.size() > SheetCells::LastColumn)
                ReadRefusal::refuse(ReadRefusal::columnBeyondLast());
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
    // The last cell has no separator behind it, so the result has one cell more than separators,
    // and at least one cell even for empty text.
    cells << current;
    return cells;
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

// A column of -1, the mark for no quantity column, also reads as empty.
QString cell(const QStringList& row, int column)
{
    return column >= 0 && column < row.size() ? row[column].trimmed() : QString();
}

QuickOrderRows fromText(const QString& text)
{
    QStringList lines = text.split(u'\n');
    for (QString& line : lines)
        if (line.endsWith(u'\r'))
            line.chop(1);
    // One tab anywhere makes the whole text a block of cells; a line without a tab then stays a
    // single cell and is not split at its last word.
    const bool cells = text.contains(u'\t');
    QuickOrderRows rows;
    for (const QString& line : lines) {
        if (line.trimmed().isEmpty())
            continue;
        if (cells) {
            rows << line.split(u'\t');
            continue;
        }
        // Runs of spaces shrink to one, so "AB 12  C 4" gives the code "AB 12 C" and the quantity
        // "4". A line of one word, or one whose last word is no number, is a code alone.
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
    SheetCells cells;
    readCsv(bytes, cells, nullptr);
    return cells.rows();
}

void readCsv(const QByteArray& bytes, SheetCells& cells, ReadProgress* progress)
{
    const QString text = TextDecoding::decode(bytes);
    // A NUL character left after decoding shows that the bytes are not a text list.
    if (text.contains(QChar(0)))
        ReadRefusal::refuse(QStringLiteral("bu dosya bir CSV metin dosyası değil."));
    // The separator: the candidate the first line holds most often outside quotes.
    QChar separator = u';';
    {
        qsizetype end = 0;
        const QString first = text.left(text.indexOf(u'\n') < 0 ? text.size() : text.indexOf(u'\n'));
        int best = 0;
        // Only a higher count replaces the best so far, so a tie goes to the earlier candidate:
        // "a;b,c" is split at ';'. A first line without any candidate also keeps ';'.
        for (const QChar candidate : {QChar(u';'), QChar(u','), QChar(u'\t')}) {
            end = 0;
            const int count = int(splitCsvLine(first, end, candidate).size()) - 1;
            if (count > best) {
                best = count;
                separator = candidate;
            }
        }
    }
    // Progress counts characters of the decoded text, the same unit as `at`, not bytes of the
    // file.
    if (progress)
        progress->setTotal(text.size());
    qsizetype at = 0;
    // Blank lines are left out: the rows are the lines that hold something.
    for (int row = 0; at < text.size();) {
        if (progress && row % 1024 == 0)
            progress->setDone(at);
        const QStringList line = splitCsvLine(text, at, separator);
        // Skipped before the row number advances, so the stored rows have no gaps.
        if (isBlank(line))
            continue;
        for (int column = 0; column < line.size(); ++column)
            cells.set(row, column, line[column]);
        cells.extendRow(row, int(line.size()));
        ++row;
    }
}

QByteArray toCsv(const QuickOrderRows& rows)
{
    QString text;
    for (const QStringList& row : rows) {
        QStringList cells;
        for (const QString& c : row) {
            // Only ';', quotes and line breaks need quoting here; a comma or tab is written as it
            // is.
            if (c.contains(u';') || c.contains(u'"') || c.contains(u'\n') || c.contains(u'\r'))
                cells << u'"' + QString(c).replace(u'"', QStringLiteral("\"\"")) + u'"';
            else
                cells << c;
        }
        text += cells.join(u';') + QStringLiteral("\r\n");
    }
    // The byte-order mark lets spreadsheet programs recognise UTF-8, so that Turkish letters come
    // out right.
    return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

} // namespace QuickOrderInput

QuickOrderColumns QuickOrderColumns::guess(const QuickOrderRows& rows)
{
    using QuickOrderInput::cell;
    QuickOrderColumns columns;
    const int count = columnCount(rows);
    // With no rows or a single column there is nothing to choose: the defaults stand, code in
    // column 0 and no quantity.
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
    // One recognised heading is enough. The first row is then left out of the content check, where
    // a word such as "Miktar" would make its column look non-numeric.
    columns.headings = codeHeading >= 0 || quantityHeading >= 0;
    const int first = columns.headings ? 1 : 0;

    // Per column: whether it holds anything, and whether everything it holds is a number.
    QVector<bool> filled(count, false), numeric(count, true);
    // An empty column keeps numeric at true, which is why the choices below test filled as well.
    for (int r = first; r < rows.size(); ++r)
        for (int c = 0; c < count; ++c) {
            const QString value = cell(rows[r], c);
            if (value.isEmpty())
                continue;
            filled[c] = true;
            numeric[c] = numeric[c] && looksLikeNumber(value);
        }
    // Without a heading the search runs from the right: in the row "AB1", "12", "4" the quantity
    // is column 2 and the code column 0.
    int quantity = quantityHeading;
    if (quantity < 0)
        for (int c = count - 1; c >= 0 && quantity < 0; --c)
            if (filled[c] && numeric[c] && c != codeHeading)
                quantity = c;
    int code = codeHeading;
    // A column with text in it is preferred. If every filled column is numeric, the second pass
    // takes the first one left, so "123", "4" gives code 0 and quantity 1.
    for (int c = 0; c < count && code < 0; ++c)
        if (filled[c] && c != quantity && !numeric[c])
            code = c;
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
    // Three or more filled columns without both headings leave room for doubt, so the dealer is
    // pointed to the choice.
    columns.obvious = (codeHeading >= 0 && quantityHeading >= 0) || filledColumns <= 2;
    return columns;
}
