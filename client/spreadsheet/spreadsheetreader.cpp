// libgsf's headers come before Qt's: GLib uses the word "signals" that Qt defines.
#include "gsflibrary.h"

#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile-zip.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-stdio.h>

#include <freexl.h>

#include "spreadsheetreader.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QXmlStreamReader>
#include <memory>
#include <stdexcept>

namespace {

// No part of a dealer's list comes near this; a larger one is a damaged or crafted file.
constexpr gsf_off_t MaximumPartSize = 256 * 1024 * 1024;

// Names the file without its folder. Both texts go in with one arg call, so a "%2" in a file name
// is not taken for a placeholder. Being noreturn, it may end a function that has to return a
// value.
[[noreturn]] void refuse(const QString& path, const QString& why)
{
    throw std::runtime_error(QStringLiteral("%1: %2").arg(QFileInfo(path).fileName(), why).toStdString());
}

QString damaged()
{
    return QStringLiteral("dosya bozuk ya da eksik; Excel'de açıp yeniden kaydedip deneyiniz.");
}

QString passwordProtected()
{
    return QStringLiteral("dosya parola ile korunuyor; parolayı kaldırıp yeniden kaydediniz.");
}

// Both readers call this first, so a file that cannot be opened is reported with the system's
// reason and not as damaged. A file shorter than size gives fewer bytes, which then fail the
// signature tests.
QByteArray head(const QString& path, int size)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(
            QStringLiteral("%1 dosyası açılamadı: %2").arg(path, file.errorString()).toStdString());
    return file.read(size);
}

const QByteArray Ole2Magic("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
const QByteArray ZipMagic("PK\x03\x04", 4);

// A password-protected .xlsx is an OLE2 container holding the encrypted package.
bool isEncryptedPackage(const QString& path)
{
    // readXls comes here too, and nothing else on its way initialises libgsf.
    initialiseGsf();
    GsfObject<GsfInput> input(gsf_input_stdio_new(QFile::encodeName(path).constData(), nullptr));
    // A file that cannot be read as a container counts as not encrypted; the caller then refuses
    // it for its own reason.
    if (!input)
        return false;
    GsfObject<GsfInfile> container(gsf_infile_msole_new(input.get(), nullptr));
    if (!container)
        return false;
    GsfObject<GsfInput> info(gsf_infile_child_by_name(container.get(), "EncryptionInfo"));
    return info != nullptr;
}

// Reads whole entries of a zip file into memory. The members are released in reverse order: the
// kept directories, the archive, then the input beneath it.
class ZipArchive
{
public:
    explicit ZipArchive(const QString& path) : m_path(path)
    {
        initialiseGsf();
        GError* error = nullptr;
        m_input.reset(gsf_input_stdio_new(QFile::encodeName(path).constData(), &error));
        if (error)
            g_error_free(error);
        if (!m_input)
            throw std::runtime_error(QStringLiteral("%1 dosyası açılamadı.").arg(path).toStdString());
        m_zip.reset(gsf_infile_zip_new(m_input.get(), &error));
        // The error is freed before the refusal throws, since nothing else owns it; its text is
        // not passed on.
        if (error)
            g_error_free(error);
        if (!m_zip)
            refuse(path, damaged());
    }

    // The entry's bytes; empty when the archive has no such entry.
    QByteArray read(const QString& name, bool required) const
    {
        // Walks the name part by part: "xl/_rels/workbook.xml.rels" opens xl, then _rels in it,
        // then the file. A missing part leaves child empty.
        GsfInfile* directory = m_zip.get();
        GsfObject<GsfInput> child;
        const QStringList parts = name.split(u'/', Qt::SkipEmptyParts);
        for (int i = 0; i < parts.size(); ++i) {
            GsfInput* next = gsf_infile_child_by_name(directory, parts[i].toUtf8().constData());
            child.reset(next);
            if (!next)
                break;
            if (i + 1 < parts.size()) {
                // A plain file in the middle of the name cannot be descended into, so the entry
                // counts as missing.
                if (!GSF_IS_INFILE(next)) {
                    child.reset();
                    break;
                }
                // The directory is used through a raw pointer from here on, so its reference is
                // kept until the archive is destroyed. Each read adds its directories, two for a
                // name of three parts.
                m_keep.emplace_back(std::move(child));
                directory = GSF_INFILE(next);
            }
        }
        if (!child) {
            if (required)
                refuse(m_path, damaged());
            return QByteArray();
        }
        const gsf_off_t size = gsf_input_size(child.get());
        // Checked before the buffer is allocated, so a damaged size cannot demand an enormous one;
        // exactly 256 MiB still passes.
        if (size < 0 || size > MaximumPartSize)
            refuse(m_path, damaged());
        QByteArray bytes(qsizetype(size), Qt::Uninitialized);
        // An empty entry is valid and is not read, as libgsf answers a read of no bytes with null,
        // which would look like damage.
        if (size > 0 && !gsf_input_read(child.get(), size_t(size), reinterpret_cast<guint8*>(bytes.data())))
            refuse(m_path, damaged());
        return bytes;
    }

private:
    QString m_path;
    GsfObject<GsfInput> m_input;
    GsfObject<GsfInfile> m_zip;
    mutable std::vector<GsfObject<GsfInput>> m_keep;
};

// "BC12" -> column 54 (0-based).
int columnOf(QStringView reference)
{
    // Letters count in base 26 from A = 1: B gives 2, C gives 2 * 26 + 3 = 55, the digit stops the
    // loop, and 55 - 1 = 54. A reference that does not start with a capital letter gives -1, which
    // readXlsx refuses.
    int column = 0;
    for (const QChar c : reference) {
        if (c < u'A' || c > u'Z')
            break;
        column = column * 26 + (c.unicode() - u'A' + 1);
    }
    return column - 1;
}

// The texts of the <t> elements inside the current element (a shared string or an inline one),
// without the phonetic runs; ends after the element.
QString textInside(QXmlStreamReader& xml)
{
    QString text;
    // Counts the open elements, the current one included. In si/r/t the r raises it to 2, its end
    // lowers it to 1 and the end of si to 0. The t and rPh branches consume their own end tags, so
    // they leave the count alone.
    int depth = 1;
    while (depth > 0 && !xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement:
            if (xml.name() == u"t")
                text += xml.readElementText();
            else if (xml.name() == u"rPh")
                xml.skipCurrentElement();
            else
                ++depth;
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            break;
        default:
            break;
        }
    }
    return text;
}

// A text's position in the list is the number cells refer to it by, so an si without text still
// adds an empty string. No bytes give an empty list.
QStringList sharedStrings(const QByteArray& bytes)
{
    QStringList strings;
    QXmlStreamReader xml(bytes);
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"si")
            strings << textInside(xml);
    }
    return strings;
}

// The path inside the archive of the workbook's first sheet.
QString firstSheetPath(const ZipArchive& zip, const QString& path)
{
    QString relation;
    {
        QXmlStreamReader xml(zip.read(QStringLiteral("xl/workbook.xml"), true));
        // Takes the first sheet in the workbook's order. The attribute is compared by its local
        // name, so r:id matches whatever the prefix, while sheetId does not.
        while (!xml.atEnd() && relation.isEmpty())
            if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"sheet")
                for (const QXmlStreamAttribute& a : xml.attributes())
                    if (a.name() == u"id")
                        relation = a.value().toString();
        if (relation.isEmpty())
            refuse(path, damaged());
    }
    // The sheet names only a relation; this second part translates it into a path.
    QXmlStreamReader xml(zip.read(QStringLiteral("xl/_rels/workbook.xml.rels"), true));
    while (!xml.atEnd())
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"Relationship" &&
            xml.attributes().value(QStringLiteral("Id")) == relation) {
            const QString target = xml.attributes().value(QStringLiteral("Target")).toString();
            // A target with a leading slash counts from the archive's root, any other from xl:
            // "/xl/worksheets/sheet1.xml" and "worksheets/sheet1.xml" lead to the same entry.
            return target.startsWith(u'/') ? target.mid(1) : QStringLiteral("xl/") + target;
        }
    refuse(path, damaged());
}

} // namespace

namespace SpreadsheetReader {

QString numberText(double value, const QLocale& locale)
{
    QLocale plain = locale;
    plain.setNumberOptions(QLocale::OmitGroupSeparator);
    // Fifteen significant digits hide the binary remainder: a stored 0.30000000000000004 becomes
    // 0.3, written "0,3" in a Turkish locale.
    return plain.toString(value, 'g', 15);
}

QVector<QStringList> readXlsx(const QString& path, const QLocale& locale)
{
    const QByteArray magic = head(path, 8);
    // Tested before the zip signature, so that a protected workbook gets the advice about its
    // password. An ordinary .xls passes this test and is refused by the next one.
    if (magic == Ole2Magic && isEncryptedPackage(path))
        refuse(path, passwordProtected());
    if (!magic.startsWith(ZipMagic))
        refuse(path, QStringLiteral("bu dosya bir Excel (.xlsx) dosyası değil."));

    const ZipArchive zip(path);
    // Optional, because a workbook without shared texts may lack this part. It is read before the
    // sheet, whose cells refer to it by number.
    const QStringList strings = sharedStrings(zip.read(QStringLiteral("xl/sharedStrings.xml"), false));
    QXmlStreamReader xml(zip.read(firstSheetPath(zip, path), true));
    QVector<QStringList> rows;
    // Points into rows, whose resize may move the elements, so it is set again after each resize.
    // Cells before the first row are ignored.
    QStringList* row = nullptr;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == u"row") {
            const int number = xml.attributes().value(QStringLiteral("r")).toInt();
            // Rows without a number follow the one before; empty rows between are kept.
            const int index = number > 0 ? number - 1 : int(rows.size());
            // Row numbers must rise: after row 2, a row 5 gets index 4 and leaves two empty rows
            // between, while another row 2 is refused. 1048575 is the index of Excel's last row
            // and bounds the resize.
            if (index < rows.size() || index > 1048575)
                refuse(path, damaged());
            rows.resize(index + 1);
            row = &rows.last();
        } else if (xml.name() == u"c" && row) {
            const QXmlStreamAttributes attributes = xml.attributes();
            // A cell without a reference follows the last one of its row.
            const int column = attributes.hasAttribute(QStringLiteral("r"))
                                   ? columnOf(attributes.value(QStringLiteral("r")))
                                   : int(row->size());
            // 16383 is the index of Excel's last column, XFD.
            if (column < 0 || column > 16383)
                refuse(path, damaged());
            const QStringView type = attributes.value(QStringLiteral("t"));
            QString value;
            if (type == u"inlineStr") {
                value = textInside(xml);
            } else {
                // Reads the cell to its end tag. A formula is skipped and its stored result in v
                // is taken.
                while (xml.readNextStartElement())
                    if (xml.name() == u"v")
                        value = xml.readElementText();
                    else
                        xml.skipCurrentElement();
                // Here v holds an index into the shared texts; an empty or unknown one is refused,
                // not shown as a blank cell.
                if (type == u"s") {
                    bool ok = false;
                    const int index = value.toInt(&ok);
                    if (!ok || index < 0 || index >= strings.size())
                        refuse(path, damaged());
                    value = strings[index];
                } else if ((type.isEmpty() || type == u"n") && !value.isEmpty()) {
                    bool ok = false;
                    const double number = value.toDouble(&ok);
                    if (ok)
                        value = numberText(number, locale);
                }
            }
            // Cells left out of the file become empty texts, and a row ends at its last cell, so
            // rows may differ in length.
            if (row->size() <= column)
                row->resize(column + 1);
            (*row)[column] = value;
        }
    }
    // The loop also ends at an XML error; without this check the rows read so far would pass for
    // the whole sheet.
    if (xml.hasError())
        refuse(path, damaged());
    return rows;
}

QVector<QStringList> readXls(const QString& path, const QLocale& locale)
{
    const QByteArray magic = head(path, 8);
    if (magic.startsWith(ZipMagic))
        refuse(path, QStringLiteral("bu dosya bir Excel 97-2003 (.xls) dosyası değil; .xlsx olarak açınız."));
    if (magic != Ole2Magic)
        refuse(path, QStringLiteral("bu dosya bir Excel 97-2003 (.xls) dosyası değil."));

    const void* handle = nullptr;
    const int opened = freexl_open(QFile::encodeName(path).constData(), &handle);
    // Closes the workbook on each way out, the refusals below included. It copies the handle, so
    // it has to be created after freexl_open has set it.
    struct Closer
    {
        const void* handle;
        ~Closer() { freexl_close(handle); }
    } closer{handle};
    // An encrypted package also fails to open here, so it is told apart from a damaged file before
    // refusing.
    if (opened != FREEXL_OK)
        refuse(path, isEncryptedPackage(path) ? passwordProtected() : damaged());
    unsigned int password = 0;
    // A workbook can open and still be protected; libfreexl reports that through this value.
    if (freexl_get_info(handle, FREEXL_BIFF_PASSWORD, &password) == FREEXL_OK &&
        password == FREEXL_BIFF_OBFUSCATED)
        refuse(path, passwordProtected());
    unsigned int rowCount = 0;
    unsigned short columnCount = 0;
    // The dimensions and cell values are those of the active sheet, so the first sheet is selected
    // before either is asked for.
    if (freexl_select_active_worksheet(handle, 0) != FREEXL_OK ||
        freexl_worksheet_dimensions(handle, &rowCount, &columnCount) != FREEXL_OK)
        refuse(path, damaged());
    QVector<QStringList> rows;
    // Unlike readXlsx, this gives each row the same number of texts, columnCount.
    rows.resize(qsizetype(rowCount));
    for (unsigned int r = 0; r < rowCount; ++r) {
        QStringList& row = rows[int(r)];
        row.reserve(columnCount);
        for (unsigned short c = 0; c < columnCount; ++c) {
            FreeXL_CellValue cell;
            if (freexl_get_cell_value(handle, r, c, &cell) != FREEXL_OK)
                refuse(path, damaged());
            switch (cell.type) {
            case FREEXL_CELL_INT:
                row << QString::number(cell.value.int_value);
                break;
            case FREEXL_CELL_DOUBLE:
                row << numberText(cell.value.double_value, locale);
                break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME:
            case FREEXL_CELL_TIME:
                // libfreexl delivers dates and times as text already, so they are not put into the
                // dealer's locale.
                row << QString::fromUtf8(cell.value.text_value);
                break;
            default:
                // An empty cell still adds a text; without it the cells after it would move one
                // column to the left.
                row << QString();
            }
        }
    }
    return rows;
}

} // namespace SpreadsheetReader
