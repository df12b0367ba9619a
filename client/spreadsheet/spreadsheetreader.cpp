/*
 * Decides by a workbook's first bytes, not its name, whether it may go to the .xlsx or the .xls
 * reader, and refuses the rest with a text that fits. Password protection is looked for before
 * parsing, since an encrypted workbook would otherwise be reported as the wrong kind of file. Both
 * readers fill the caller's SheetCells.
 */
#include "spreadsheetreader.h"

#include "biffreader.h"
#include "compounddocument.h"
#include "readrefusal.h"
#include "xlsxreader.h"

#include <stdexcept>

namespace {

const QByteArray Ole2Magic("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
const QByteArray ZipMagic("PK\x03\x04", 4);

// A password-protected .xlsx is a compound document holding the encrypted package.
bool isEncryptedPackage(const QByteArray& bytes)
{
    // A compound file too broken to open counts as not encrypted; readXlsx() then refuses it for
    // lacking the zip signature.
    try {
        return CompoundDocument(bytes).contains(QStringLiteral("EncryptionInfo"));
    } catch (const std::runtime_error&) {
        return false;
    }
}

} // namespace

namespace SpreadsheetReader {

QString numberText(double value, const QLocale& locale)
{
    QLocale plain = locale;
    plain.setNumberOptions(QLocale::OmitGroupSeparator);
    // Fifteen significant digits hide binary rounding: 0.1 + 0.2 gives 0.3, not
    // 0.30000000000000004.
    return plain.toString(value, 'g', 15);
}

void readXlsx(const QByteArray& bytes, SheetCells& cells, const QLocale& locale, ReadProgress* progress)
{
    // Must precede the zip test, which an encrypted workbook fails too.
    if (bytes.startsWith(Ole2Magic) && isEncryptedPackage(bytes))
        ReadRefusal::refuse(ReadRefusal::passwordProtected());
    if (!bytes.startsWith(ZipMagic))
        ReadRefusal::refuse(QStringLiteral("bu dosya bir Excel (.xlsx) dosyası değil."));
    XlsxReader::read(bytes, cells, locale, progress);
}

void readXls(const QByteArray& bytes, SheetCells& cells, const QLocale& locale, ReadProgress* progress)
{
    if (bytes.startsWith(ZipMagic))
        ReadRefusal::refuse(
            QStringLiteral("bu dosya bir Excel 97-2003 (.xls) dosyası değil; .xlsx olarak açınız."));
    if (!bytes.startsWith(Ole2Magic))
        ReadRefusal::refuse(QStringLiteral("bu dosya bir Excel 97-2003 (.xls) dosyası değil."));
    const CompoundDocument document(bytes);
    if (document.contains(QStringLiteral("EncryptionInfo")))
        ReadRefusal::refuse(ReadRefusal::passwordProtected());
    // Excel 5 and 95 named the stream "Book"; the BIFF reader tells the dealer to save anew.
    const QString name =
        document.contains(QStringLiteral("Workbook")) ? QStringLiteral("Workbook") : QStringLiteral("Book");
    BiffReader::read(document.stream(name), cells, locale, progress);
}

} // namespace SpreadsheetReader
