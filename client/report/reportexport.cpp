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

} // namespace

namespace ReportExport {

QString fileFilter(ReportFormat format)
{
    return format == ReportFormat::Pdf ? QStringLiteral("PDF Dosyası|*.pdf")
                                       : QStringLiteral("Excel Dosyaları|*.xls");
}

QString defaultExtension(ReportFormat format)
{
    return format == ReportFormat::Pdf ? QStringLiteral("pdf") : QStringLiteral("xls");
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
        if (format == ReportFormat::Pdf)
            ReportPdf::write(report, file, step);
        else
            ReportXls::write(report, file, step);
    } catch (const ReportCancelled&) {
        file.cancelWriting();
        return false;
    }
    if (!file.commit())
        cannotWrite(path, file.errorString());
    return true;
}

bool exportReport(const Report& report, ReportFormat format, const QString& path, QWidget* parent)
{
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
