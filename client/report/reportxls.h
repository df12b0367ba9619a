#pragma once

#include "preparedreport.h"
#include "report.h"

class QIODevice;

// The prepared pages as an Excel workbook of one sheet, Excel 97-2003 (.xls) or Excel (.xlsx),
// both filled the same way: a column for every field of the report (its heading and total in the
// same column; see ReportItem::sheetColumn), a row for every distinct top of a text on a page
// (lines without text are left out), numbers as number cells in their display format (amounts
// shown with two decimals rounded to the cent), dates as date cells, texts in their font, the
// background under each text as the cell's fill, a page break where each page began while the
// sheet keeps so many, the print area and the page set-up; no pictures.
namespace ReportXls {

// Excel 97-2003 (.xls): at most 65,536 rows.
void write(const PreparedReport& report, QIODevice& device, const ReportProgress& progress = {});
// Excel (.xlsx).
void writeXlsx(const PreparedReport& report, QIODevice& device, const ReportProgress& progress = {});

// The product's display format as an Excel number format ("%2.2n" -> "#,##0.00").
QString excelNumberFormat(const QString& displayFormat);

} // namespace ReportXls
