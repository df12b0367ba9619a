/*
 * Carries a report to disk in two stages, each under its own progress window: the pages are
 * prepared first, then one writer, picked by format, fills a QSaveFile. The target path changes
 * only at the commit, the last step. A cancel travels up as a ReportCancelled exception and
 * becomes a false return here, while other runtime errors leave as exceptions.
 */
#include "reportexport.h"

#include "reportcancelled.h"
#include "reportpdf.h"
#include "reportprogresswindow.h"
#include "reportxls.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <stdexcept>

namespace {

[[noreturn]] void cannotWrite(const QString& path, const QString& reason)
{
    throw std::runtime_error(QStringLiteral("%1 dosyası yazılamadı: %2")
                                 .arg(QDir::toNativeSeparators(path), reason)
                                 .toStdString());
}

// The save dialog's filter and the default extension of each format, in the order of ReportFormat.
const struct
{
    QString filter;
    QString extension;
} Files[] = {
    {QStringLiteral("PDF Dosyası|*.pdf"), QStringLiteral("pdf")},
    {QStringLiteral("Excel Dosyaları|*.xls"), QStringLiteral("xls")},
    {QStringLiteral("Excel Çalışma Kitabı|*.xlsx"), QStringLiteral("xlsx")},
};

} // namespace

namespace ReportExport {

QString fileFilter(ReportFormat format)
{
    return Files[int(format)].filter;
}

QString defaultExtension(ReportFormat format)
{
    // The enum value is the row number and is not checked: Xls is 1 and gives "xls". A format
    // added to ReportFormat needs its row at the same position.
    return Files[int(format)].extension;
}

bool exportPrepared(const PreparedReport& report, ReportFormat format, const QString& path, QWidget* parent)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        cannotWrite(path, file.errorString());
    ReportProgressWindow progress(parent);
    try {
        const ReportProgress step =
            progress.stage(QStringLiteral("Dosyaya yazılıyor: %1").arg(QFileInfo(path).fileName()));
        switch (format) {
        case ReportFormat::Pdf:
            ReportPdf::write(report, file, step);
            break;
        case ReportFormat::Xls:
            ReportXls::write(report, file, step);
            break;
        case ReportFormat::Xlsx:
            ReportXls::writeXlsx(report, file, step);
            break;
        }
    } catch (const ReportCancelled&) {
        // ReportCancelled derives from std::runtime_error, so its handler must stay ahead of the
        // next one, or a cancel would surface as an error.
        file.cancelWriting();
        return false;
    } catch (const std::runtime_error&) {
        // A write the disk refused (full, or over a quota) is told as the file that could not be
        // written; the half-written file goes with the save file.
        if (file.error() != QFileDevice::NoError)
            cannotWrite(path, file.errorString());
        // The file itself has no error, so the writer failed for another reason and its own text
        // is kept.
        throw;
    }
    if (!file.commit())
        cannotWrite(path, file.errorString());
    return true;
}

bool exportReport(const Report& report, ReportFormat format, const QString& path, QWidget* parent)
{
    // Declared outside the block so the pages outlive the preparation window, which closes before
    // exportPrepared opens its own.
    PreparedReport prepared;
    {
        ReportProgressWindow progress(parent);
        try {
            prepared = report.prepare(progress.stage(QStringLiteral("Rapor hazırlanıyor...")));
        } catch (const ReportCancelled&) {
            return false;
        }
    }
    return exportPrepared(prepared, format, path, parent);
}

} // namespace ReportExport
