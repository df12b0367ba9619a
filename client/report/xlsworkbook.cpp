/*
 * Gathers the cells, formats, sizes and page breaks of one sheet in memory and turns them into
 * BIFF8 records only when the workbook is written. Formats must be added first, because cells
 * refer to them by the index addFormat() returns, and that index also fixes the font and XF
 * numbers in the output. writeStream() makes the records: the workbook globals are completed in
 * memory, then the sheet goes to a sink in parts. write() and workbookStream() differ only in the
 * sink they give it, a compound file or a byte array.
 */
#include "xlsworkbook.h"

#include "compoundfilewriter.h"

#include <QtEndian>
#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace {

// Record numbers of the BIFF8 format.
enum Record : quint16
{
    Bof = 0x0809,
    Eof = 0x000A,
    CodePage = 0x0042,
    Window1 = 0x003D,
    DateMode = 0x0022,
    FontRecord = 0x0031,
    Format = 0x041E,
    Xf = 0x00E0,
    Style = 0x0293,
    Palette = 0x0092,
    BoundSheet = 0x0085,
    SupBook = 0x01AE,
    ExternSheet = 0x0017,
    Name = 0x0018,
    HorizontalPageBreaks = 0x001B,
    LeftMargin = 0x0026,
    RightMargin = 0x0027,
    TopMargin = 0x0028,
    BottomMargin = 0x0029,
    Setup = 0x00A1,
    ColInfo = 0x007D,
    Dimensions = 0x0200,
    Row = 0x0208,
    Label = 0x0204,
    Number = 0x0203,
    Window2 = 0x023E,
};

// Palette indexes start at 8, so these slots have the indexes 8 to 63.
constexpr int PaletteSlots = 56;
constexpr int FirstCustomFormat = 164;
// The style XFs come first, so XF 15 is the default cell format and format n of addFormat() is XF
// 16 + n.
constexpr int StyleXfCount = 15;
constexpr quint16 AutomaticColor = 0x7FFF;

// The records of a part of the stream. Given a sink, it hands its records on whenever it holds
// this many bytes, so a sheet of 65,536 rows is never all in memory.
constexpr qsizetype FlushSize = 64 * 1024;

// Appends little-endian fields to a buffer, each record between begin() and end(). Without a sink
// the whole part stays in the buffer, so offsets into it remain valid and can be patched later.
class RecordWriter
{
public:
    RecordWriter() = default;
    // Only the address is kept: the sink must outlive the writer.
    explicit RecordWriter(const XlsWorkbook::StreamSink& sink) : m_sink(&sink) {}

    QByteArray bytes;

    // Writes the type and a zero length that end() fills in. There is one start position, so
    // records cannot be nested.
    void begin(quint16 type)
    {
        m_start = bytes.size();
        u16(type);
        u16(0);
    }
    void end()
    {
        // The four bytes of type and length do not count: a record of one 16-bit word takes 6
        // bytes and has the length 2.
        const qsizetype length = bytes.size() - m_start - 4;
        // BIFF8 allows no more data in one record; longer data would need continuation records,
        // which this writer does not make.
        if (length > 8224)
            throw std::logic_error("BIFF record too long");
        qToLittleEndian<quint16>(quint16(length), bytes.data() + m_start + 2);
        // Flushing happens only between records, so the length of an open record can still be
        // patched in the buffer.
        if (m_sink && bytes.size() >= FlushSize)
            flush();
    }
    // Needs a sink. The sink gets a view of the buffer, so it must use the bytes before it
    // returns.
    void flush()
    {
        (*m_sink)(bytes);
        bytes.truncate(0);
    }
    void u8(quint8 v) { bytes.append(char(v)); }
    void u16(quint16 v)
    {
        char b[2];
        qToLittleEndian(v, b);
        bytes.append(b, 2);
    }
    void u32(quint32 v)
    {
        char b[4];
        qToLittleEndian(v, b);
        bytes.append(b, 4);
    }
    void f64(double v)
    {
        quint64 bits;
        std::memcpy(&bits, &v, 8);
        char b[8];
        qToLittleEndian(bits, b);
        bytes.append(b, 8);
    }
    // Characters as UTF-16 with the "uncompressed" flag; a 16-bit or an 8-bit length before them.
    void string(const QString& text, bool wideLength)
    {
        // The length counts UTF-16 units. With the 8-bit length the caller must cut the text to
        // 255 first, or length and characters would disagree.
        if (wideLength)
            u16(quint16(text.size()));
        else
            u8(quint8(text.size()));
        u8(1);
        for (QChar c : text)
            u16(c.unicode());
    }
    void record(quint16 type, std::initializer_list<quint16> words)
    {
        begin(type);
        for (quint16 w : words)
            u16(w);
        end();
    }
    void marginRecord(quint16 type, double millimetres)
    {
        begin(type);
        // Margins are stored in inches: 10 mm becomes about 0.394.
        f64(millimetres / 25.4);
        end();
    }

private:
    const XlsWorkbook::StreamSink* m_sink = nullptr;
    qsizetype m_start = 0;
};

void writeBof(RecordWriter& w, quint16 kind)
{
    w.begin(Bof);
    w.u16(0x0600); // BIFF8
    w.u16(kind);
    w.u16(0x0DBB);
    w.u16(0x07CC);
    w.u32(0);
    w.u32(0x06);
    w.end();
}

void writeFont(RecordWriter& w, const XlsWorkbook::CellFormat& format, quint16 color)
{
    w.begin(FontRecord);
    // The height is in twentieths of a point: 10 pt gives 200.
    w.u16(quint16(qRound(format.pointSize * 20)));
    w.u16(0);
    w.u16(color);
    w.u16(format.bold ? 700 : 400);
    w.u16(0);
    w.u8(format.underline ? 1 : 0);
    w.u8(0);
    w.u8(0xA2); // Turkish character set
    w.u8(0);
    w.string(format.fontFamily.left(255), false);
    w.end();
}

// Style XFs are the parents that cell XFs refer to; a fill below 0 means no background.
void writeXf(RecordWriter& w, quint16 font, quint16 numberFormat, bool styleXf, quint8 alignment, int fill)
{
    w.begin(Xf);
    w.u16(font);
    w.u16(numberFormat);
    // A style XF has no parent; a cell XF is locked and has XF 0 as its parent.
    w.u16(styleXf ? 0xFFF5 : 0x0001);
    w.u8(alignment);
    w.u8(0);
    w.u8(0);
    // The set bits tell Excel that the cell XF's own attributes count, not those of its parent
    // style.
    w.u8(styleXf ? 0x00 : 0xFC);
    w.u32(0);                                                      // no borders
    w.u32(fill >= 0 ? (quint32(1) << 26) : 0);                     // solid pattern when filled
    // The low 7 bits are the pattern's foreground, which a solid pattern shows, and the next 7 its
    // background: fill 10 gives 65 * 128 + 10 = 8330.
    w.u16(quint16(fill >= 0 ? (65 << 7) | fill : (65 << 7) | 64)); // pattern colours
    w.end();
}

// Anything neither centred nor right is explicitly left, numbers too, instead of Excel's general
// alignment that would put them right.
quint8 horizontalAlignment(Qt::Alignment alignment)
{
    if (alignment & Qt::AlignHCenter)
        return 2;
    if (alignment & Qt::AlignRight)
        return 3;
    return 1;
}

} // namespace

// Equal formats share one index. Colours take palette slots in the order they first come, the fill
// before the text, until the slots run out; colorIndex() then finds a near one.
int XlsWorkbook::addFormat(const CellFormat& format)
{
    const qsizetype known = m_formats.indexOf(format);
    if (known >= 0)
        return int(known);
    for (const QColor& color : {format.fill, format.textColor})
        if (color.isValid() && !m_palette.contains(color.rgb()) && m_palette.size() < PaletteSlots)
            m_palette.append(color.rgb());
    m_formats.append(format);
    return int(m_formats.size()) - 1;
}

// Runs before a cell is stored, so a refused row leaves neither a cell nor a larger used area. The
// last row accepted is 65535, counted from 0.
void XlsWorkbook::growTo(int row, int column)
{
    if (row >= MaximumRows)
        throw std::runtime_error(
            QStringLiteral("Excel 97-2003 çalışma sayfası en fazla %L1 satır alabilir; "
                           "raporu Excel (.xlsx) olarak ya da daha kısa bir tarih aralığıyla alınız.")
                .arg(MaximumRows)
                .toStdString());
    extendTo(row, column);
}

void XlsWorkbook::setText(int row, int column, const QString& text, int format)
{
    growTo(row, column);
    // A BIFF8 text cell holds at most 255 characters.
    m_cells.append({row, column, format, false, 0, text.left(255)});
}

void XlsWorkbook::setNumber(int row, int column, double number, int format)
{
    growTo(row, column);
    m_cells.append({row, column, format, true, number, QString()});
}

double XlsWorkbook::excelDay(const QDateTime& moment)
{
    // With this day zero the numbers agree with Excel's from 1 March 1900 (day 61) on, as Excel
    // counts a 29 February 1900. Noon on 1 January 2024 gives 45292.5.
    static const QDate dayZero(1899, 12, 30);
    return double(dayZero.daysTo(moment.date())) + moment.time().msecsSinceStartOfDay() / 86400000.0;
}

void XlsWorkbook::setDate(int row, int column, const QDateTime& moment, int format)
{
    setNumber(row, column, excelDay(moment), format);
}

void XlsWorkbook::setColumnWidth(int column, double millimetres)
{
    // Columns skipped over get -1, which writeStream() takes as "no width set".
    if (m_columnWidths.size() <= column)
        m_columnWidths.resize(column + 1, -1);
    m_columnWidths[column] = millimetres;
}

// Heights, like column widths, do not extend the used area; only cells do.
void XlsWorkbook::setRowHeight(int row, double millimetres)
{
    if (m_rowHeights.size() <= row)
        m_rowHeights.resize(row + 1, -1);
    m_rowHeights[row] = millimetres;
}

void XlsWorkbook::addPageBreak(int row)
{
    // The first row starts a page anyway. Breaks may come in any order, as they are sorted when
    // written.
    if (row > 0 && !m_pageBreaks.contains(row))
        m_pageBreaks.append(row);
}

int XlsWorkbook::colorIndex(const QColor& color) const
{
    const qsizetype slot = m_palette.indexOf(color.rgb());
    if (slot >= 0)
        return int(slot) + 8;
    // Past the 56 slots of the palette a colour takes the nearest one.
    int best = 8;
    int bestDistance = INT_MAX;
    for (int i = 0; i < m_palette.size(); ++i) {
        const QColor c(m_palette[i]);
        const int d =
            qAbs(c.red() - color.red()) + qAbs(c.green() - color.green()) + qAbs(c.blue() - color.blue());
        // The distance is the sum of the red, green and blue differences; on a tie the earlier
        // slot stays.
        if (d < bestDistance)
            bestDistance = d, best = i + 8;
    }
    return best;
}

QByteArray XlsWorkbook::workbookStream(const QString& sheetName) const
{
    QByteArray stream;
    writeStream(sheetName, [&stream](QByteArrayView records) { stream.append(records); });
    return stream;
}

void XlsWorkbook::write(QIODevice& device, const QString& sheetName) const
{
    CompoundFileWriter file(device, QStringLiteral("Workbook"));
    writeStream(sheetName, [&file](QByteArrayView records) { file.write(records); });
    file.finish();
}

// The globals go through a writer without a sink because the sheet's position has to be patched
// into them before they are handed on.
void XlsWorkbook::writeStream(const QString& sheetName, const StreamSink& sink) const
{
    // Workbook globals.
    RecordWriter g;
    writeBof(g, 0x0005);
    g.record(CodePage, {1200});
    g.begin(Window1);
    for (quint16 v : {0, 0, 0x4000, 0x2000, 0x0038, 0, 0, 1, 600})
        g.u16(v);
    g.end();
    // Selects the 1900 date system, the one excelDay() counts in.
    g.record(DateMode, {0});

    // Four built-in fonts (index 4 does not exist in BIFF), then one font per format.
    const CellFormat plain;
    for (int i = 0; i < 4; ++i)
        writeFont(g, plain, AutomaticColor);
    for (const CellFormat& format : m_formats)
        writeFont(g, format,
                  format.textColor == QColor(Qt::black) ? AutomaticColor
                                                        : quint16(colorIndex(format.textColor)));

    // Each distinct number format is written once; its place in this list gives its number, the
    // second one being 165.
    QStringList numberFormats;
    for (const CellFormat& format : m_formats)
        if (!format.numberFormat.isEmpty() && !numberFormats.contains(format.numberFormat))
            numberFormats.append(format.numberFormat);
    for (int i = 0; i < numberFormats.size(); ++i) {
        g.begin(Format);
        g.u16(quint16(FirstCustomFormat + i));
        g.string(numberFormats[i], true);
        g.end();
    }

    for (int i = 0; i < StyleXfCount; ++i)
        writeXf(g, 0, 0, true, 0x20, -1);
    writeXf(g, 0, 0, false, 0x20, -1); // the default cell format
    for (int i = 0; i < m_formats.size(); ++i) {
        const CellFormat& format = m_formats[i];
        const qsizetype numberFormat = numberFormats.indexOf(format.numberFormat);
        // Font numbers skip 4, so format 0 uses font 5. An empty number format is not in the list
        // and gets 0, General.
        writeXf(g, quint16(5 + i), quint16(numberFormat >= 0 ? FirstCustomFormat + numberFormat : 0), false,
                quint8(horizontalAlignment(format.alignment) | 0x20),
                format.fill.isValid() ? colorIndex(format.fill) : -1);
    }
    g.record(Style, {0x8000, 0xFF00});

    g.begin(Palette);
    g.u16(PaletteSlots);
    // The record holds all 56 slots, so unused ones are filled with white.
    for (int i = 0; i < PaletteSlots; ++i) {
        const QRgb rgb = i < m_palette.size() ? m_palette[i] : qRgb(255, 255, 255);
        g.u8(quint8(qRed(rgb)));
        g.u8(quint8(qGreen(rgb)));
        g.u8(quint8(qBlue(rgb)));
        g.u8(0);
    }
    g.end();

    g.begin(BoundSheet);
    const qsizetype sheetOffsetAt = g.bytes.size();
    g.u32(0); // the sheet's position, known once the globals end
    g.u16(0);
    g.string(sheetName.left(31), false);
    g.end();
    // An empty sheet has no last cell to end the area at.
    if (m_rows > 0 && m_columns > 0) {
        // The print area: the used cells of the sheet, through a reference to the sheet itself.
        g.record(SupBook, {1, 0x0401});
        // One entry: the first book, from sheet 0 to sheet 0. The area in the name below refers to
        // it by its index 0.
        g.record(ExternSheet, {1, 0, 0, 0});
        g.begin(Name);
        g.u16(0x0020); // a built-in name
        g.u8(0);
        g.u8(1);   // its length: one code
        // One byte for the area code and five 16-bit words: 1 + 5 * 2 = 11.
        g.u16(11); // the formula's length
        g.u16(0);
        g.u16(1); // local to the first sheet
        g.u32(0);
        g.u8(0);    // the name's characters, compressed
        g.u8(0x06); // Print_Area
        g.u8(0x3B); // an area on a sheet: the sheet reference, rows, columns
        g.u16(0);
        g.u16(0);
        g.u16(quint16(m_rows - 1));
        g.u16(0);
        g.u16(quint16(m_columns - 1));
        g.end();
    }
    g.begin(Eof);
    g.end();
    // The position counts from the start of the stream, and the sheet follows the globals
    // directly, so their size is its position.
    qToLittleEndian<quint32>(quint32(g.bytes.size()), g.bytes.data() + sheetOffsetAt);
    sink(g.bytes);

    // The sheet.
    RecordWriter s(sink);
    writeBof(s, 0x0010);
    QVector<int> breaks = m_pageBreaks;
    std::sort(breaks.begin(), breaks.end());
    // At the limit the record takes 2 + 1026 * 6 = 6158 bytes, within what end() accepts.
    if (!breaks.isEmpty() && breaks.size() <= MaximumPageBreaks) {
        s.begin(HorizontalPageBreaks);
        s.u16(quint16(breaks.size()));
        for (int row : breaks) {
            s.u16(quint16(row));
            s.u16(0);
            // The break spans columns 0 to 255, the full width of a BIFF8 sheet.
            s.u16(255);
        }
        s.end();
    }
    s.marginRecord(LeftMargin, m_margin);
    s.marginRecord(RightMargin, m_margin);
    s.marginRecord(TopMargin, m_margin);
    s.marginRecord(BottomMargin, m_margin);
    s.begin(Setup);
    s.u16(9); // A4
    s.u16(quint16(m_scale));
    s.u16(1);
    s.u16(1);
    s.u16(1);
    s.u16(m_landscape ? 0x0000 : 0x0002);
    s.u16(600);
    s.u16(600);
    s.f64(0.3);
    s.f64(0.3);
    s.u16(1);
    s.end();
    for (int column = 0; column < m_columnWidths.size(); ++column) {
        if (m_columnWidths[column] <= 0)
            continue;
        // Widths count 1/256 of the width of a "0" of the default font (about 1.85 mm).
        s.begin(ColInfo);
        s.u16(quint16(column));
        s.u16(quint16(column));
        // A column of 37 mm is 20 characters wide and gives 5120. The bounds keep at least one
        // character and fit the 16-bit field.
        s.u16(quint16(qBound(256.0, m_columnWidths[column] / 1.85 * 256, 65535.0)));
        s.u16(StyleXfCount);
        s.u16(0);
        s.u16(0);
        s.end();
    }
    s.begin(Dimensions);
    s.u32(0);
    s.u32(quint32(m_rows));
    s.u16(0);
    s.u16(quint16(m_columns));
    s.u16(0);
    s.end();

    // Sorting pointers leaves m_cells in the order the cells were set. The stable sort keeps that
    // order among cells of one place, so the first one set comes first.
    QVector<const Cell*> cells;
    cells.reserve(m_cells.size());
    for (const Cell& cell : m_cells)
        cells.append(&cell);
    std::stable_sort(cells.begin(), cells.end(), [](const Cell* a, const Cell* b) {
        return a->row != b->row ? a->row < b->row : a->column < b->column;
    });
    // Rows go in blocks of 32: the blocks' row records, then their cells.
    qsizetype next = 0;
    for (int block = 0; block < m_rows; block += 32) {
        for (int row = block; row < qMin(block + 32, int(m_rowHeights.size())); ++row) {
            if (m_rowHeights[row] <= 0)
                continue;
            s.begin(Row);
            s.u16(quint16(row));
            s.u16(0);
            s.u16(quint16(m_columns));
            // Heights are in twips, 1440 to the inch: 5 mm gives 283.
            s.u16(quint16(qRound(m_rowHeights[row] / 25.4 * 1440)));
            s.u16(0);
            s.u16(0);
            s.u16(0x0140);
            s.u16(StyleXfCount);
            s.end();
        }
        // The cells are sorted by row, so next runs on from block to block and visits each cell
        // once.
        for (; next < cells.size() && cells[next]->row < block + 32; ++next) {
            const Cell* cell = cells[next];
            // Two texts starting at the same place share a cell: the first one drawn keeps it.
            if (next > 0 && cells[next - 1]->row == cell->row && cells[next - 1]->column == cell->column)
                continue;
            const quint16 xf = quint16(StyleXfCount + 1 + cell->format);
            s.begin(cell->isNumber ? Number : Label);
            s.u16(quint16(cell->row));
            s.u16(quint16(cell->column));
            s.u16(xf);
            if (cell->isNumber)
                s.f64(cell->number);
            else
                s.string(cell->text, true);
            s.end();
        }
    }
    s.begin(Window2);
    for (quint16 v : {0x06B6, 0, 0, 64, 0, 0, 0})
        s.u16(v);
    s.u32(0);
    s.end();
    s.begin(Eof);
    s.end();
    // end() hands records on only from 64 KB up; this passes on the rest.
    s.flush();
}
