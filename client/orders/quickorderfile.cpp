/*
 * Turns a dealer's list file into rows for the quick order. read() picks the reader by the file's
 * suffix before opening anything, takes the bytes into memory under a size limit and lets
 * readInto() fill a SheetCells made with the same limits. A failure while reading is thrown again
 * as std::runtime_error with the file's name in front, so the caller can show the text as it is.
 */
#include "quickorderfile.h"

#include "readprogress.h"
#include "readrefusal.h"
#include "spreadsheetreader.h"

#include <QFile>
#include <QFileInfo>
#include <new>
#include <stdexcept>

namespace {

enum class Kind
{
    Csv,
    Xls,
    Xlsx
};

// The file's bytes, at most one past the limit: a file that grows meanwhile is not read without end.
QByteArray fileBytes(QFile& file, qint64 limit)
{
    // With a limit of 100, up to 101 bytes are asked for: getting 101 proves the file too large
    // even when size() still said 100.
    const QByteArray bytes = file.size() > limit ? QByteArray() : file.read(limit + 1);
    if (file.size() > limit || bytes.size() > limit)
        ReadRefusal::refuse(ReadRefusal::fileTooLarge(qMax(file.size(), bytes.size()), limit));
    return bytes;
}

void readInto(Kind kind, const QByteArray& bytes, SheetCells& cells, ReadProgress* progress)
{
    switch (kind) {
    case Kind::Xlsx:
        SpreadsheetReader::readXlsx(bytes, cells, QLocale(), progress);
        break;
    case Kind::Xls:
        SpreadsheetReader::readXls(bytes, cells, QLocale(), progress);
        break;
    case Kind::Csv:
        // A workbook or any other binary file under a text file's name.
        if (bytes.startsWith("PK\x03\x04"))
            ReadRefusal::refuse(QStringLiteral("bu dosya bir CSV metin dosyası değil."));
        QuickOrderInput::readCsv(bytes, cells, progress);
        break;
    }
}

} // namespace

QuickOrderFile QuickOrderFile::read(const QString& path, const SheetLimits& limits, ReadProgress* progress)
{
    // Lower-cased, so LISTE.XLSX is read like liste.xlsx.
    const QString suffix = QFileInfo(path).suffix().toLower();
    Kind kind;
    if (suffix == u"xlsx")
        kind = Kind::Xlsx;
    else if (suffix == u"xls")
        kind = Kind::Xls;
    else if (suffix == u"csv" || suffix == u"txt")
        kind = Kind::Csv;
    else
        throw std::runtime_error("Yalnızca .csv, .xls ve .xlsx dosyaları açılabilir.");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(
            QStringLiteral("%1 dosyası açılamadı: %2").arg(path, file.errorString()).toStdString());
    const QString name = QFileInfo(path).fileName();
    try {
        const QByteArray bytes = fileBytes(file, limits.fileBytes);
        SheetCells cells(limits);
        readInto(kind, bytes, cells, progress);
        return {cells.rows(), cells.rowCount()};
    } catch (const std::bad_alloc&) {
        // std::bad_alloc is no std::runtime_error, so without a handler of its own ahead of
        // std::exception, running out of memory would be reported as a damaged file.
        throw std::runtime_error(
            QStringLiteral("%1: %2").arg(name, ReadRefusal::outOfMemory()).toStdString());
    } catch (const std::runtime_error& error) {
        throw std::runtime_error(
            QStringLiteral("%1: %2").arg(name, QString::fromStdString(error.what())).toStdString());
    } catch (const std::exception&) {
        throw std::runtime_error(QStringLiteral("%1: %2").arg(name, ReadRefusal::damaged()).toStdString());
    }
}
