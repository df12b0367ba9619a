#pragma once

#include "report.h"

#include <QString>

class QWidget;

enum class ReportFormat
{
    Pdf,
    Xls, // Excel 97-2003
    Xlsx
};

// Writes reports to the files the dealer chooses. Long work shows a progress window with a
// cancel button; the content goes to a temporary file beside the chosen one and replaces it
// only when complete, so neither a cancel nor an error leaves a half-written file, and an
// existing file is overwritten without a question. Errors (a folder without write permission,
// a file another program holds) are thrown with a Turkish text.
namespace ReportExport {

// Prepares the report and writes it; false when the dealer cancelled.
bool exportReport(const Report& report, ReportFormat format, const QString& path, QWidget* parent = nullptr);
bool exportPrepared(const PreparedReport& report, ReportFormat format, const QString& path,
                    QWidget* parent = nullptr);

// The save dialog's filter and default extension (appended to a name typed without one).
QString fileFilter(ReportFormat format);
QString defaultExtension(ReportFormat format);

} // namespace ReportExport
