/*
 * Reads the first sheet of an .xlsx archive in one forward pass over its XML. The sheet's path is
 * found through the workbook part and its relations; the shared strings are loaded next, because
 * cells refer to them by index, and then the sheet is streamed token by token. A few flags in
 * read() remember whether the pass is inside a cell, its value or an inline string, and each
 * finished cell goes to SheetCells, which enforces the limits on the whole sheet.
 */
#include "xlsxreader.h"

#include "boundedxml.h"
#include "readprogress.h"
#include "readrefusal.h"
#include "sheetcells.h"
#include "spreadsheetreader.h"
#include "ziparchive.h"

#include <QStringList>

namespace {

// Excel keeps at most this many characters in a cell.
constexpr qsizetype MaximumCellCharacters = 32767;
// Zero-based, so the highest row number a sheet may write is 1048576.
constexpr int LastRow = 1048575;

// Text may arrive in several pieces, so the length is tested before each one is added and the
// string never grows past the limit.
void append(QString& text, QStringView piece)
{
    if (text.size() + piece.size() > MaximumCellCharacters)
        ReadRefusal::refuse(ReadRefusal::tooMuchText());
    text += piece;
}

// For parts a workbook cannot do without; the shared strings are opened directly instead, as they
// may be absent.
std::unique_ptr<ZipEntryStream> openPart(const ZipArchive& zip, const QString& name,
                                         const SheetLimits& limits)
{
    std::unique_ptr<ZipEntryStream> stream = zip.open(name, limits.partBytes);
    if (!stream)
        ReadRefusal::refuseDamaged();
    return stream;
}

// The text of a shared or inline string: its <t> elements, without the phonetic runs (<rPh>).
// Starts on the string's start element and ends on its end element.
class StringText
{
public:
    // Feeds a token of the string; true when the string has ended.
    bool take(const BoundedXml& xml, QXmlStreamReader::TokenType token)
    {
        switch (token) {
        case QXmlStreamReader::StartElement:
            if (m_phonetic == 0 && xml.name() == u"rPh")
                m_phonetic = xml.depth();
            else if (m_phonetic == 0 && xml.name() == u"t")
                m_inText = true;
            break;
        case QXmlStreamReader::EndElement:
            // The depth has already dropped when an end element is seen. For a string starting at
            // depth 2, the end of its <t> leaves depth 2 and goes on, while its own end leaves
            // depth 1 and finishes it. The same comparison ends a phonetic run.
            if (m_phonetic > 0 && xml.depth() < m_phonetic)
                m_phonetic = 0;
            m_inText = false;
            return xml.depth() < m_start;
        case QXmlStreamReader::Characters:
            if (m_inText)
                append(m_text, xml.reader().text());
            break;
        default:
            break;
        }
        return false;
    }
    // Must be called before the first take() of each string, as one object serves many strings and
    // would otherwise keep the previous text.
    void start(int depth)
    {
        m_start = depth;
        m_phonetic = 0;
        m_inText = false;
        m_text.clear();
    }
    const QString& text() const { return m_text; }

private:
    QString m_text;
    int m_start = 0;
    int m_phonetic = 0;
    bool m_inText = false;
};

// Without a stream the list is empty, and a cell that refers to a shared string is then refused as
// damaged.
QStringList sharedStrings(ZipEntryStream* stream, SheetCells& cells, ReadProgress* progress)
{
    QStringList strings;
    if (!stream)
        return strings;
    BoundedXml xml(*stream, cells.limits().depth, progress);
    StringText string;
    bool inString = false;
    for (QXmlStreamReader::TokenType token; (token = xml.next()) != QXmlStreamReader::EndDocument;) {
        if (inString) {
            if (string.take(xml, token)) {
                inString = false;
                if (strings.size() >= cells.limits().cells)
                    ReadRefusal::refuse(ReadRefusal::tooManyCells());
                cells.countCharacters(string.text().size());
                // Empty strings are kept as well: dropping one would shift the index of every
                // string after it.
                strings << string.text();
            }
        } else if (token == QXmlStreamReader::StartElement && xml.name() == u"si") {
            string.start(xml.depth());
            inString = true;
        }
    }
    return strings;
}

// The first value of an attribute of the current start element of a part.
QString firstAttribute(const ZipArchive& zip, const QString& part, QStringView element, QStringView attribute,
                       const SheetLimits& limits, QStringView whereName = {}, QStringView whereValue = {})
{
    std::unique_ptr<ZipEntryStream> stream = openPart(zip, part, limits);
    BoundedXml xml(*stream, limits.depth, nullptr);
    for (QXmlStreamReader::TokenType token; (token = xml.next()) != QXmlStreamReader::EndDocument;) {
        if (token != QXmlStreamReader::StartElement || xml.name() != element)
            continue;
        const QXmlStreamAttributes attributes = xml.reader().attributes();
        // An empty whereName accepts any element of the right name; otherwise the attribute must
        // hold whereValue, as when a relation is looked up by its Id.
        if (!whereName.isEmpty() && attributes.value(whereName.toString()) != whereValue)
            continue;
        // Compares the name without its prefix, so "id" finds r:id but not sheetId.
        for (const QXmlStreamAttribute& a : attributes)
            if (a.name() == attribute)
                return a.value().toString();
    }
    // Reached when the part ends without a match; it does not return, so no value is needed here.
    ReadRefusal::refuseDamaged();
}

// The path inside the archive of the workbook's first sheet.
QString firstSheetPath(const ZipArchive& zip, const SheetLimits& limits)
{
    // The relation's attribute is r:id; its prefix may be any the workbook declares.
    const QString relation = firstAttribute(zip, QStringLiteral("xl/workbook.xml"), u"sheet", u"id", limits);
    const QString target = firstAttribute(zip, QStringLiteral("xl/_rels/workbook.xml.rels"), u"Relationship",
                                          u"Target", limits, u"Id", relation);
    // A leading slash means a path from the archive's root, whose entry names have no slash. A
    // relative target starts at xl/: "worksheets/sheet1.xml" becomes "xl/worksheets/sheet1.xml".
    return target.startsWith(u'/') ? target.mid(1) : QStringLiteral("xl/") + target;
}

// A row number as the sheet writes it, 1-based; 0 when there is none.
int rowNumberOf(QStringView text)
{
    if (text.isEmpty())
        return 0;
    bool ok = false;
    const int number = text.toInt(&ok);
    if (!ok || number < 1 || number > LastRow + 1)
        ReadRefusal::refuseDamaged();
    return number;
}

} // namespace

namespace XlsxReader {

// Reads the letters as a base-26 number with A as 1 and returns it zero-based, ignoring what
// follows them. "AB12" gives 1 * 26 + 2 = 28, so column 27; "XFD1" gives 16384, so 16383, the last
// one allowed. A reference that does not begin with a capital letter is refused as damaged.
int columnOfReference(QStringView reference)
{
    int column = 0;
    qsizetype letters = 0;
    for (const QChar c : reference) {
        if (c < u'A' || c > u'Z')
            break;
        // Four letters are already past XFD; stopping here keeps the sum from overflowing.
        if (++letters > 3)
            ReadRefusal::refuse(ReadRefusal::columnBeyondLast());
        column = column * 26 + (c.unicode() - u'A' + 1);
    }
    if (letters == 0)
        ReadRefusal::refuseDamaged();
    if (column - 1 > SheetCells::LastColumn)
        ReadRefusal::refuse(ReadRefusal::columnBeyondLast());
    return column - 1;
}

void read(const QByteArray& bytes, SheetCells& cells, const QLocale& locale, ReadProgress* progress)
{
    const ZipArchive zip(bytes);
    const SheetLimits& limits = cells.limits();
    const std::unique_ptr<ZipEntryStream> stringsStream =
        zip.open(QStringLiteral("xl/sharedStrings.xml"), limits.partBytes);
    // Opened before the strings are read, because the total of the progress needs both sizes.
    const std::unique_ptr<ZipEntryStream> stream = openPart(zip, firstSheetPath(zip, limits), limits);
    // The progress goes through the shared strings, then the sheet.
    const qint64 stringsSize = stringsStream ? stringsStream->size() : 0;
    if (progress)
        progress->setTotal(stringsSize + stream->size());
    const QStringList strings = sharedStrings(stringsStream.get(), cells, progress);
    // The sheet's progress continues from the size of the strings, so the position does not fall
    // back to zero.
    BoundedXml xml(*stream, limits.depth, progress, stringsSize);

    // Before the first row; cells found while it is negative are skipped.
    int row = -1;
    int column = -1;
    QString type;
    QString value;
    bool inCell = false;
    bool inValue = false;
    bool inInline = false;
    StringText inlineText;
    for (QXmlStreamReader::TokenType token; (token = xml.next()) != QXmlStreamReader::EndDocument;) {
        // Comes first so that the inline string gets every token up to its own end, and its <t>
        // elements do not touch the cell's state. The end of the cell itself is then handled
        // below.
        if (inInline) {
            if (inlineText.take(xml, token)) {
                inInline = false;
                value = inlineText.text();
            }
            continue;
        }
        if (token == QXmlStreamReader::Characters && inValue) {
            append(value, xml.reader().text());
            continue;
        }
        if (token == QXmlStreamReader::EndElement) {
            inValue = false;
            if (inCell && xml.name() == u"c") {
                inCell = false;
                // The value of such a cell is an index: "3" stands for the fourth shared string.
                if (type == u"s" && !value.isEmpty()) {
                    bool ok = false;
                    const int index = value.toInt(&ok);
                    if (!ok || index < 0 || index >= strings.size())
                        ReadRefusal::refuseDamaged();
                    value = strings[index];
                } else if ((type.isEmpty() || type == u"n") && !value.isEmpty()) {
                    bool ok = false;
                    const double number = value.toDouble(&ok);
                    if (ok)
                        value = SpreadsheetReader::numberText(number, locale);
                }
                // A cell without a value arrives here empty; set() checks its place and stores
                // nothing.
                cells.set(row, column, value);
            }
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        const QStringView name = xml.name();
        if (name == u"row") {
            // Rows without a number follow the one before.
            const int number = rowNumberOf(xml.reader().attributes().value(QStringLiteral("r")));
            // After row number 5, held as 4, a row without a number becomes 5.
            row = number > 0 ? number - 1 : row + 1;
            // Only the counted case can get here too large, as rowNumberOf() has already checked a
            // written number.
            if (row > LastRow)
                ReadRefusal::refuseDamaged();
            column = -1;
        } else if (name == u"c" && row >= 0) {
            const QXmlStreamAttributes attributes = xml.reader().attributes();
            const QStringView reference = attributes.value(QStringLiteral("r"));
            // A cell without a reference stands right of the one before; the reset to -1 at each
            // row puts the first at column 0.
            column = reference.isEmpty() ? column + 1 : columnOfReference(reference);
            type = attributes.value(QStringLiteral("t")).toString();
            // Otherwise a cell without a value would repeat the text of the previous one.
            value.clear();
            inCell = true;
        } else if (inCell && name == u"v") {
            // Only <v> and <is> are collected, so the text of a formula in <f> never becomes part
            // of the value.
            inValue = true;
        } else if (inCell && name == u"is") {
            inlineText.start(xml.depth());
            inInline = true;
        }
    }
}

} // namespace XlsxReader
