/*
 * Sends prepared pages to a printer: the dialog route sets up the printer, lets the user adjust
 * it, then draws the chosen range with the shared painter. Layout and range must be set before the
 * dialog opens, so that it starts from them.
 */
#include "reportprinting.h"

#include "reportpainter.h"

#include "capslockpause.h"
#include <QPainter>

#include <QPrintDialog>
#include <QPrinter>
#include <stdexcept>

namespace ReportPrinting {

void preparePrinter(const PreparedReport& report, QPrinter& printer)
{
    printer.setPageLayout(report.pageLayout);
    printer.setDocName(report.title);
    printer.setFromTo(1, report.pageCount());
}

void print(const PreparedReport& report, QPrinter& printer)
{
    // The whole sheet is the painter's, so the report's own margins place the items.
    printer.setFullPage(true);
    QPainter painter;
    if (!painter.begin(&printer))
        throw std::runtime_error("Yazıcı başlatılamadı");
    const double scale = printer.resolution() / 25.4;
    const ReportPainter pages(report, scale, ReportPainter::sheetOrigin(report, scale));
    // A page number of 0 means no range is set, so the whole report prints. The end is capped: 2
    // to 9 of a five-page report prints 2 to 5.
    int first = printer.fromPage() > 0 ? printer.fromPage() : 1;
    int last = printer.toPage() > 0 ? qMin(printer.toPage(), report.pageCount()) : report.pageCount();
    for (int page = first; page <= last; ++page) {
        // The painter already starts on a fresh sheet; breaking before the first page would eject
        // a blank one.
        if (page > first)
            printer.newPage();
        pages.paintPage(painter, page - 1);
    }
    painter.end();
}

bool printWithDialog(const PreparedReport& report, QWidget* parent)
{
    QPrinter printer(QPrinter::HighResolution);
    preparePrinter(report, printer);
    QPrintDialog dialog(&printer, parent);
    dialog.setMinMax(1, report.pageCount());
    {
        // The dialog's "print to file" takes a path: it must arrive as typed.
        const CapsLockPause typedAsTyped;
        if (dialog.exec() != QDialog::Accepted)
            return false;
    }
    print(report, printer);
    return true;
}

} // namespace ReportPrinting
