#pragma once

#include "report.h"

class Dataset;

// The two statement layouts, on A4 landscape with 10 mm margins: the summary statement (one
// framed row per statement row, with the count and the debit, credit and balance totals) and the
// detailed statement (the same, with every invoice row coloured and followed by its lines).
namespace StatementReports {

// statement: the filtered statement rows.
Report summary(Dataset* statement);
// invoiceLines: linked to the statement, so that it holds the lines of the row being printed.
Report detailed(Dataset* statement, Dataset* invoiceLines);

// The fill of an invoice row of the detailed statement.
inline const QColor InvoiceFill(250, 128, 114);
inline const QColor LineFill(255, 228, 196);

} // namespace StatementReports
