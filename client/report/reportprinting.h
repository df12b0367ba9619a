#pragma once

#include "preparedreport.h"

class QPrinter;
class QWidget;

// Prints prepared pages on a printer, on the report's paper and orientation.
namespace ReportPrinting {

// The printer takes the report's page layout first, so the print dialog offers it.
void preparePrinter(const PreparedReport& report, QPrinter& printer);
// Prints the pages of the printer's page range (all when none is chosen).
void print(const PreparedReport& report, QPrinter& printer);
// The print dialog, then the printing; false when the dealer cancelled the dialog.
bool printWithDialog(const PreparedReport& report, QWidget* parent);

} // namespace ReportPrinting
