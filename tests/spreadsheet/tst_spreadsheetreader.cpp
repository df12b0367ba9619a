// The readers of a dealer's list file: .xls and .xlsx written by independent writers read cell by
// cell, records and parts made by hand for what those writers do not write, crafted files that
// must end in the right Turkish refusal (never a crash, never past the limits), text files in
// every encoding a Turkish dealer's programs save, and cancelling.
#include "compoundfile.h"
#include "quickorderinput.h"
#include "readprogress.h"
#include "sheetcells.h"
#include "spreadsheetreader.h"
#include "xlsworkbook.h"
#include "xlsxreader.h"
#include "zipwriter.h"

#include <QFile>
#include <QTest>
#include <QtEndian>
#include <stdexcept>

using Rows = QVector<QStringList>;

namespace {

const QLocale Turkish(QLocale::Turkish, QLocale::Turkey);

// A workbook an independent writer made (tests/spreadsheet/workbooks/make-workbooks.py).
QByteArray workbookOfAnotherWriter(const QString& name)
{
    QFile file(QStringLiteral(":/workbooks/") + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("no workbook %s among the test's resources", qPrintable(name));
    return file.readAll();
}

// A zip archive of the parts, deflated.
QByteArray zipOf(const QMap<QString, QByteArray>& parts)
{
    QList<std::pair<QByteArray, QByteArray>> entries;
    for (auto part = parts.cbegin(); part != parts.cend(); ++part)
        entries.append({part.key().toUtf8(), part.value()});
    return ZipWriter::archive(entries, ZipWriter::Method::Deflated);
}

// A workbook of one sheet made of these parts.
QByteArray xlsxOf(const QByteArray& sheetData, const QByteArray& sharedStrings = {})
{
    QMap<QString, QByteArray> parts;
    parts["xl/workbook.xml"] =
        "<workbook xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
        "<sheets><sheet name=\"Liste\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
    parts["xl/_rels/workbook.xml.rels"] =
        "<Relationships><Relationship Id=\"rId1\" Target=\"worksheets/sheet1.xml\"/></Relationships>";
    parts["xl/worksheets/sheet1.xml"] =
        sheetData.startsWith("<?xml") || sheetData.startsWith("<!DOCTYPE")
            ? sheetData
            : "<worksheet><sheetData>" + sheetData + "</sheetData></worksheet>";
    if (!sharedStrings.isEmpty())
        parts["xl/sharedStrings.xml"] = "<sst>" + sharedStrings + "</sst>";
    return zipOf(parts);
}

// BIFF8 records by hand, for the records the independent writers do not write.
class Records
{
public:
    Records& add(quint16 type, const QByteArray& data)
    {
        put16(m_bytes, type);
        put16(m_bytes, quint16(data.size()));
        m_bytes += data;
        return *this;
    }
    const QByteArray& bytes() const { return m_bytes; }

    static void put16(QByteArray& to, quint16 value)
    {
        char b[2];
        qToLittleEndian(value, b);
        to.append(b, 2);
    }
    static void put32(QByteArray& to, quint32 value)
    {
        char b[4];
        qToLittleEndian(value, b);
        to.append(b, 4);
    }
    static QByteArray cell(int row, int column, const QByteArray& rest)
    {
        QByteArray data;
        put16(data, quint16(row));
        put16(data, quint16(column));
        put16(data, 15); // format
        return data + rest;
    }
    static QByteArray bof(quint16 kind, quint16 version = 0x0600)
    {
        QByteArray data;
        put16(data, version);
        put16(data, kind);
        return data + QByteArray(12, '\0');
    }

private:
    QByteArray m_bytes;
};

// A workbook stream: the globals' records, a sheet entry pointing at the sheet, the sheet's
// records between its BOF and EOF.
QByteArray workbookOf(const QByteArray& globalRecords, const QByteArray& sheetRecords)
{
    const QByteArray name("\x05\x00Liste", 7);
    const int globalsSize = 20 + globalRecords.size() + 4 + 6 + name.size() + 4;
    QByteArray sheet;
    Records::put32(sheet, quint32(globalsSize));
    sheet += QByteArray("\x00\x00", 2) + name;
    Records globals;
    globals.add(0x0809, Records::bof(0x0005));
    QByteArray stream = globals.bytes() + globalRecords;
    Records rest;
    rest.add(0x0085, sheet).add(0x000A, {});
    stream += rest.bytes();
    Records sheetStream;
    sheetStream.add(0x0809, Records::bof(0x0010));
    stream += sheetStream.bytes() + sheetRecords;
    Records end;
    end.add(0x000A, {});
    return stream + end.bytes();
}

QByteArray sst(const QList<QByteArray>& segments)
{
    // The SST record, then CONTINUE records, each segment's bytes as given.
    Records records;
    for (int i = 0; i < segments.size(); ++i)
        records.add(i == 0 ? 0x00FC : 0x003C, segments[i]);
    return records.bytes();
}

Rows readXls(const QByteArray& bytes, SheetCells cells = SheetCells())
{
    SpreadsheetReader::readXls(bytes, cells, Turkish);
    return cells.rows();
}

Rows readXlsx(const QByteArray& bytes, SheetCells cells = SheetCells())
{
    SpreadsheetReader::readXlsx(bytes, cells, Turkish);
    return cells.rows();
}

// The refusal's text, empty when the bytes were read.
template <class Read> QString refusal(Read read)
{
    try {
        read();
    } catch (const std::runtime_error& error) {
        return QString::fromStdString(error.what());
    }
    return QString();
}

const QString Damaged = "dosya bozuk ya da eksik; Excel'de açıp yeniden kaydedip deneyiniz.";
const QString TooManyCells = "dosyada bir sipariş listesi için çok fazla dolu hücre var; kod ve miktar "
                             "sütunlarını yeni bir dosyaya kopyalayıp deneyiniz.";
const QString TooMuchText = "dosyadaki metin bir sipariş listesi için çok uzun; kod ve miktar sütunlarını "
                            "yeni bir dosyaya kopyalayıp deneyiniz.";
const QString BeyondXfd = "dosyada Excel'in son sütunu XFD'nin ötesinde hücre var; dosya bozuk.";
const QString Dtd = "dosyada Excel'in yazmadığı bir belge tanımı (DTD) var; dosya açılmadı.";

} // namespace

class TestSpreadsheetReader : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QLocale::setDefault(Turkish); }

    // Written by python3-xlwt: shared strings (Turkish, and one long enough to be split by
    // CONTINUE records), whole and decimal numbers, a boolean, empty cells between.
    void xlsOfAnotherWriter()
    {
        const Rows rows = readXls(workbookOfAnotherWriter(QStringLiteral("xlwt-list.xls")));
        QCOMPARE(rows.size(), 703);
        QCOMPARE(rows[0], QStringList({"Ürün Kodu", "Miktar"}));
        QCOMPARE(rows[1], QStringList({"ŞİŞ-1", "2"}));
        QCOMPARE(rows[699], QStringList({"KOD-699-ğüşıöç", "699"}));
        QCOMPARE(rows[700], QStringList({QString(9000, u'Ş'), "", "", "2,5"}));
        QCOMPARE(rows[701], QStringList({"DOĞRU"}));
        QCOMPARE(rows[702], QStringList({"", QString(20000, u'x')}));
    }

    // Written by the report's own .xls writer (LABEL and NUMBER records, a small stream that
    // the compound file keeps among its short streams).
    void xlsOfTheReportWriter()
    {
        XlsWorkbook book;
        const int format = book.addFormat({});
        book.setText(0, 0, "Kod", format);
        book.setNumber(0, 1, 1234567.25, format);
        book.setText(2, 1, "İ", format);
        QCOMPARE(readXls(compoundFile("Workbook", book.workbookStream("Liste"))),
                 Rows({{"Kod", "1234567,25"}, {}, {"", "İ"}}));
    }

    // Records Excel writes that the writers above do not: RK and MULRK numbers, formula results
    // of each kind, errors, a shared string whose characters change width in a CONTINUE, and a
    // chart embedded in the sheet.
    void xlsRecords()
    {
        QByteArray rk;
        Records::put32(rk, (12345u << 2) | 0x3); // 123.45: an integer over 100
        QByteArray mulrk;
        Records::put16(mulrk, 15);
        Records::put32(mulrk, (7u << 2) | 0x2);
        Records::put16(mulrk, 15);
        Records::put32(mulrk, 0x3FF00000); // 1.0 as the high bits of a double
        Records::put16(mulrk, 2);
        QByteArray number(8, '\0');
        qToLittleEndian(0x4004000000000000ull, number.data()); // 2.5
        const QByteArray stringResult =
            QByteArray("\x00\x00\x00\x00\x00\x00\xFF\xFF", 8) + QByteArray(6, '\0');
        const QByteArray trueResult = QByteArray("\x01\x00\x01\x00\x00\x00\xFF\xFF", 8) + QByteArray(6, '\0');
        const QByteArray errorResult =
            QByteArray("\x02\x00\x07\x00\x00\x00\xFF\xFF", 8) + QByteArray(6, '\0');
        Records sheet;
        sheet.add(0x027E, Records::cell(0, 0, rk))
            .add(0x00BD, QByteArray("\x00\x00\x00\x00", 4) + mulrk) // row 0, from column 0
            .add(0x0006, Records::cell(1, 0, number + QByteArray(6, '\0')))
            .add(0x0006, Records::cell(1, 1, stringResult))
            .add(0x0207, QByteArray("\x03\x00\x00"
                                    "ABC",
                                    6))
            .add(0x0006, Records::cell(1, 2, trueResult))
            .add(0x0006, Records::cell(1, 3, errorResult))
            .add(0x0205, Records::cell(2, 0, QByteArray("\x00\x00", 2)))
            .add(0x00FD, Records::cell(2, 1, QByteArray("\x00\x00\x00\x00", 4)))
            // A shared formula's record comes between the formula and its text.
            .add(0x0006, Records::cell(3, 0, stringResult))
            .add(0x04BC, QByteArray(10, '\0'))
            .add(0x0207, QByteArray("\x02\x00\x00"
                                    "OK",
                                    5))
            // A chart embedded in the sheet: its records are not the sheet's, and the sheet goes
            // on after its EOF.
            .add(0x0809, Records::bof(0x0020))
            .add(0x0203, Records::cell(5, 0, number))
            .add(0x000A, {})
            .add(0x027E, Records::cell(4, 0, rk));
        // "ŞAB": its first character two bytes wide, then a CONTINUE whose options byte says one.
        QByteArray head("\x01\x00\x00\x00\x01\x00\x00\x00", 8);
        head += QByteArray("\x03\x00\x01\x5E\x01", 5);
        const QByteArray globals = sst({head, QByteArray("\x00"
                                                         "AB",
                                                         3)});
        const Rows rows = readXls(compoundFile("Workbook", workbookOf(globals, sheet.bytes())));
        // MULRK wrote columns 0 and 1 after the RK, and replaces it.
        QCOMPARE(
            rows,
            Rows({{"7", "1"}, {"2,5", "ABC", "DOĞRU", "#DIV/0!"}, {"YANLIŞ", "ŞAB"}, {"OK"}, {"123,45"}}));
    }

    // Crafted .xls files: each ends in its refusal, however its numbers lie.
    void craftedXls_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        XlsWorkbook book;
        book.setText(0, 0, "Kod", book.addFormat({}));
        const QByteArray good = compoundFile("Workbook", book.workbookStream("Liste"));
        const auto patched = [&](int offset, quint32 value) {
            QByteArray bytes = good;
            qToLittleEndian(value, bytes.data() + offset);
            return bytes;
        };
        const quint32 directory = qFromLittleEndian<quint32>(good.constData() + 48);
        const quint32 fatSector = qFromLittleEndian<quint32>(good.constData() + 76);
        QTest::newRow("directory past the end") << patched(48, 0x7FFFFFF0) << Damaged;
        QTest::newRow("directory chain round in a circle")
            << patched(int(fatSector + 1) * 512 + 4 * int(directory), directory) << Damaged;
        QTest::newRow("sector size of no document") << patched(30, 0x0010) << Damaged;
        QTest::newRow("allocation table larger than the file") << patched(44, 0x00FFFFFF) << Damaged;
        QTest::newRow("cut short") << good.left(700) << Damaged;
        // More allocation sectors than the header holds, the rest listed in the file's last
        // sector, which is cut short.
        QByteArray shortSector = good + QByteArray(120 * 512 + 10, '\xFF');
        qToLittleEndian(quint32(110), shortSector.data() + 44);
        qToLittleEndian(quint32((shortSector.size() - 1) / 512 - 1), shortSector.data() + 68);
        qToLittleEndian(quint32(1), shortSector.data() + 72);
        QTest::newRow("sector list in a sector cut short") << shortSector << Damaged;

        Records label;
        label.add(0x00FD, Records::cell(0, 0, QByteArray("\x05\x00\x00\x00", 4)));
        QTest::newRow("shared string that is not there")
            << compoundFile("Workbook", workbookOf({}, label.bytes())) << Damaged;
        QTest::newRow("string longer than its record")
            << compoundFile("Workbook",
                            workbookOf(sst({QByteArray("\x01\x00\x00\x00\x01\x00\x00\x00\xFF\xFF\x00"
                                                       "AB",
                                                       13)}),
                                       {}))
            << Damaged;
        // Four billion strings announced, one there: the one is read, nothing is made ready for
        // the rest.
        Records one;
        one.add(0x00FD, Records::cell(0, 0, QByteArray(4, '\0')));
        QTest::newRow("string count that lies")
            << compoundFile("Workbook",
                            workbookOf(sst({QByteArray("\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\x01\x00\x00"
                                                       "A",
                                                       12)}),
                                       one.bytes()))
            << QString();
        QByteArray pastEnd = workbookOf({}, {});
        qToLittleEndian(quint32(0x00FFFFFF), pastEnd.data() + 24);
        QTest::newRow("sheet past the stream") << compoundFile("Workbook", pastEnd) << Damaged;
        Records column;
        column.add(0x027E, Records::cell(0, 0xFFFF, QByteArray(4, '\0')));
        QTest::newRow("column past XFD")
            << compoundFile("Workbook", workbookOf({}, column.bytes())) << BeyondXfd;
        Records filePass;
        filePass.add(0x002F, QByteArray(6, '\0'));
        QTest::newRow("password") << compoundFile("Workbook", workbookOf(filePass.bytes(), {}))
                                  << "dosya parola ile korunuyor; parolayı kaldırıp yeniden kaydediniz.";
        QByteArray excel95 = workbookOf({}, {});
        qToLittleEndian(quint16(0x0500), excel95.data() + 4);
        QTest::newRow("Excel 95") << compoundFile("Book", excel95)
                                  << "dosya Excel'in 97'den eski bir sürümüyle kaydedilmiş; Excel'de açıp "
                                     "yeniden kaydedip deneyiniz.";
    }
    void craftedXls()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        QCOMPARE(refusal([&] { readXls(bytes); }), message);
    }

    // Written by python3-openpyxl: shared and inline strings, numbers, an empty row between.
    void xlsxOfAnotherWriter()
    {
        QCOMPARE(readXlsx(workbookOfAnotherWriter(QStringLiteral("openpyxl-list.xlsx"))),
                 Rows({{"Ürün Kodu", "Miktar"}, {"ŞİŞ-1", "2"}, {}, {"x", "", "2,5"}}));
        // Other writers end the part with a line break after the root element.
        QCOMPARE(readXlsx(xlsxOf("<?xml version=\"1.0\"?>\r\n<worksheet><sheetData><row><c><v>1</v></c></row>"
                                 "</sheetData></worksheet>\r\n")),
                 Rows({{"1"}}));
    }

    // Cells by reference: the last column is XFD; a longer reference used to wrap around and
    // overwrite another cell (a quantity 2 became 500 without a word).
    void xlsxReferences_data()
    {
        QTest::addColumn<QString>("reference");
        QTest::addColumn<int>("column");
        QTest::newRow("A") << "A1" << 0;
        QTest::newRow("BC") << "BC12" << 54;
        QTest::newRow("XFD") << "XFD1" << 16383;
        QTest::newRow("XFE") << "XFE1" << -1;
        QTest::newRow("four letters") << "AAAA1" << -1;
        QTest::newRow("eight letters") << "ZZZZZZZZ1" << -1;
    }
    void xlsxReferences()
    {
        QFETCH(QString, reference);
        QFETCH(int, column);
        if (column >= 0)
            QCOMPARE(XlsxReader::columnOfReference(reference), column);
        else
            QCOMPARE(refusal([&] { XlsxReader::columnOfReference(reference); }), BeyondXfd);
    }
    void overflowingReferenceChangesNoCell()
    {
        // AORKZISP is 3 * 2^32 + 2: in 32 bits it wrapped to column B, the quantity's cell.
        const QByteArray sheet = "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>K-1</t></is></c>"
                                 "<c r=\"B1\"><v>2</v></c><c r=\"AORKZISP1\"><v>500</v></c></row>";
        QCOMPARE(refusal([&] { readXlsx(xlsxOf(sheet)); }), BeyondXfd);
    }

    // Crafted .xlsx files: each ends in its refusal within the limits.
    void craftedXlsx_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        QTest::newRow("entity expansion")
            << xlsxOf("<?xml version=\"1.0\"?><!DOCTYPE worksheet [<!ENTITY a \"aaaaaaaaaaaaaaaa\">"
                      "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
                      "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">]>"
                      "<worksheet><sheetData><row><c t=\"inlineStr\"><is><t>&c;&c;&c;&c;</t></is></c></row>"
                      "</sheetData></worksheet>")
            << Dtd;
        QTest::newRow("deep nesting") << xlsxOf(QByteArray("<a>").repeated(5000)) << Damaged;
        QByteArray wide;
        for (int r = 1; r <= 200; ++r)
            wide += "<row r=\"" + QByteArray::number(r) + "\"><c r=\"XFD" + QByteArray::number(r) +
                    "\"><v>1</v></c></row>";
        QTest::newRow("values at XFD in every row") << xlsxOf(wide) << TooManyCells;
        QTest::newRow("inflates past the limit")
            << xlsxOf("<row><c t=\"inlineStr\"><is><t>" + QByteArray(70 * 1024 * 1024, 'x') +
                      "</t></is></c></row>")
            << TooMuchText;
        QTest::newRow("shared string that is not there")
            << xlsxOf("<row><c t=\"s\"><v>3</v></c></row>", "<si><t>a</t></si>") << Damaged;
        QTest::newRow("row number past the last")
            << xlsxOf("<row r=\"99999999\"><c><v>1</v></c></row>") << Damaged;
        QTest::newRow("not well-formed") << xlsxOf("<row><c><v>1</c></row>") << Damaged;
        QByteArray cut = xlsxOf("<row><c><v>1</v></c></row>");
        QTest::newRow("cut short") << cut.left(cut.size() - 30) << Damaged;
        // A byte of the sheet's deflated data changed: the checksum tells.
        QByteArray altered = xlsxOf("<row><c><v>1</v></c></row>");
        const qsizetype sheet = altered.indexOf("xl/worksheets/sheet1.xml") + 26;
        altered[sheet] = char(altered[sheet] ^ 0x01);
        QTest::newRow("altered") << altered << Damaged;
    }
    void craftedXlsx()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        QCOMPARE(refusal([&] { readXlsx(bytes); }), message);
    }

    // Empty cells cost nothing: a styled blank at XFD in every row widens none.
    void xlsxBlankCellsStaySparse()
    {
        QByteArray sheet;
        for (int r = 1; r <= 2000; ++r)
            sheet += "<row r=\"" + QByteArray::number(r) + "\"><c r=\"A" + QByteArray::number(r) +
                     "\" t=\"inlineStr\"><is><t>K</t></is></c><c r=\"XFD" + QByteArray::number(r) +
                     "\" s=\"1\"/></row>";
        const Rows rows = readXlsx(xlsxOf(sheet));
        QCOMPARE(rows.size(), 2000);
        QCOMPARE(rows.last(), QStringList({"K"}));
    }

    // Rows past the kept ones are counted, not held: a too long list is refused with its length.
    void rowsPastTheKeptOnesCounted()
    {
        SheetLimits limits;
        limits.keptRows = 3;
        QByteArray sheet;
        for (int r = 1; r <= 10; ++r)
            sheet += "<row><c><v>" + QByteArray::number(r) + "</v></c></row>";
        SheetCells cells(limits);
        SpreadsheetReader::readXlsx(xlsxOf(sheet), cells, Turkish);
        QCOMPARE(cells.rowCount(), 10);
        QCOMPARE(cells.rows(), Rows({{"1"}, {"2"}, {"3"}}));
    }

    // Text files as a Turkish dealer's programs save them.
    void textEncodings_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<Rows>("rows");
        QTest::newRow("UTF-8 with a byte-order mark")
            << QByteArray("\xEF\xBB\xBFŞİŞ-1;2") << Rows({{"ŞİŞ-1", "2"}});
        // One line of another program's code page garbles only itself.
        QTest::newRow("UTF-8 with one Windows-1254 line")
            << QByteArray("ŞİŞ-1;2\n\xDD\xFE\xF0;1\nçğü;3")
            << Rows({{"ŞİŞ-1", "2"}, {"İşğ", "1"}, {"çğü", "3"}});
        QTest::newRow("Windows-1254 punctuation")
            << QByteArray("\x80 \x96 \x93x\x94 \x85 \x99;1") << Rows({{"€ – “x” … ™", "1"}});
        // Excel's "Unicode Text": UTF-16 LE with its mark, tab-separated.
        QTest::newRow("Unicode Text")
            << QByteArray("\xFF\xFE") +
                   QByteArray(reinterpret_cast<const char*>(u"Kod\tMiktar\r\nŞİŞ-1\t2\r\n"), 40)
            << Rows({{"Kod", "Miktar"}, {"ŞİŞ-1", "2"}});
        QByteArray bigEndian("\xFE\xFF");
        for (const char16_t c : u"Ğ;4")
            if (c)
                bigEndian += QByteArray(1, char(c >> 8)) + QByteArray(1, char(c & 0xFF));
        QTest::newRow("UTF-16 BE") << bigEndian << Rows({{"Ğ", "4"}});
    }
    void textEncodings()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(Rows, rows);
        QCOMPARE(QuickOrderInput::fromCsv(bytes), rows);
    }

    // Every byte of Windows-1254 from 0x80 on is the character the code page gives it.
    void windows1254Table()
    {
        QString all;
        for (int b = 0x80; b <= 0xFF; ++b)
            // After a byte that is never UTF-8 (and never the start of a byte-order mark).
            all += QuickOrderInput::fromCsv("x\xFF" + QByteArray(1, char(b))).value(0).value(0).mid(2);
        const QString expected =
            QStringLiteral("€\u0081‚ƒ„…†‡ˆ‰Š‹Œ\u008D\u008E\u008F\u0090‘’“”•–—˜™š›œ\u009D\u009EŸ"
                           "\u00A0¡¢£¤¥¦§¨©ª«¬\u00AD®¯°±²³´µ¶·¸¹º»¼½¾¿ÀÁÂÃÄÅÆÇÈÉÊËÌÍÎÏĞÑÒÓÔÕÖ×ØÙÚÛÜİŞß"
                           "àáâãäåæçèéêëìíîïğñòóôõö÷øùúûüışÿ");
        QCOMPARE(all, expected);
    }

    // A text file of one line wider than a sheet, and one quote never closed.
    void craftedText_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        QTest::newRow("wider than a sheet") << QByteArray(20000, ';') + "x" << BeyondXfd;
        QTest::newRow("quote never closed") << "\"" + QByteArray(17 * 1024 * 1024, 'x') << TooMuchText;
        QTest::newRow("binary") << QByteArray("a\0b", 3) << "bu dosya bir CSV metin dosyası değil.";
    }
    void craftedText()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        QCOMPARE(refusal([&] { QuickOrderInput::fromCsv(bytes); }), message);
    }

    // A cancelled reading stops every reader at its next step.
    void cancelled()
    {
        XlsWorkbook book;
        book.setText(0, 0, "Kod", book.addFormat({}));
        const QByteArray xls = compoundFile("Workbook", book.workbookStream("Liste"));
        const QByteArray xlsx = xlsxOf("<row><c><v>1</v></c></row>");
        const std::function<void(SheetCells&, ReadProgress*)> readers[] = {
            [&](SheetCells& c, ReadProgress* p) { SpreadsheetReader::readXls(xls, c, Turkish, p); },
            [&](SheetCells& c, ReadProgress* p) { SpreadsheetReader::readXlsx(xlsx, c, Turkish, p); },
            [&](SheetCells& c, ReadProgress* p) { QuickOrderInput::readCsv("Kod;1\n", c, p); },
        };
        for (const auto& read : readers) {
            ReadProgress progress;
            progress.cancel();
            SheetCells cells;
            QVERIFY_THROWS_EXCEPTION(ReadCancelled, read(cells, &progress));
        }
    }
};

QTEST_GUILESS_MAIN(TestSpreadsheetReader)
#include "tst_spreadsheetreader.moc"
