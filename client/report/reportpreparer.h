#pragma once

#include "report.h"
#include "reportcontext.h"

#include <QHash>
#include <QLocale>

// Walks a report's data once and lays its bands out on pages (see ReportBand for the order).
class ReportPreparer
{
public:
    ReportPreparer(const Report& report, const ReportProgress& progress);
    PreparedReport run();

private:
    struct Printing
    {
        const ReportBand* band = nullptr;
        QList<ReportItem> items;
        Dataset* rows = nullptr;
        int row = -1;
    };

    // Runs the band's hook for the row; false when the band does not print this time.
    bool preparePrinting(const ReportBand* band, Dataset* rows, int row, Printing& printing);
    void place(const Printing& printing);
    // Prepares and places in one step, starting a new page when the band does not fit.
    void print(const ReportBand* band, Dataset* rows = nullptr, int row = -1);
    void printMasterRow(int row);
    void accumulate(const ReportBand* band, Dataset* rows, int row);
    void startPage();
    void finishPage();
    bool fits(double height) const;
    void newPageFor(double height);
    void report(int done, int total);
    int columnOf(Dataset* rows, const QString& field);
    PreparedStyle styleOf(const ReportItem& item) const;
    QString expandMacros(const QString& text);

    // What a band's item keeps from one printing to the next.
    struct Placement
    {
        int declaredStyle = -1; // the style of the item as declared
        int lastStyle = -1;     // the style of its last printing
        int field = -1;         // the column of its field in the band's rows
        int sheetColumn = -2;   // see PreparedItem::sheetColumn; -2 not yet known
    };

    const Report& m_report;
    ReportProgress m_progress;
    PreparedReport m_out;
    const QLocale m_locale; // the texts' locale, looked up once
    ReportContext m_context;
    const ReportBand* m_title = nullptr;
    const ReportBand* m_pageHeader = nullptr;
    const ReportBand* m_columnHeader = nullptr;
    const ReportBand* m_master = nullptr;
    const ReportBand* m_child = nullptr;
    const ReportBand* m_detailHeader = nullptr;
    const ReportBand* m_detail = nullptr;
    const ReportBand* m_summary = nullptr;
    const ReportBand* m_pageFooter = nullptr;
    double m_y = 0;
    double m_limit = 0;
    double m_pageTop = 0; // where the rows of the current page begin
    bool m_inRows = false;
    QHash<const ReportBand*, QVector<Placement>> m_placements; // per item of a band
    // The totals of the master or the detail band, with the column each sum adds up.
    struct RunningTotals
    {
        ReportContext::Totals* totals = nullptr;
        QVector<std::pair<double*, int>> sums;
    };
    RunningTotals m_masterTotals;
    RunningTotals m_detailTotals;
    QHash<QString, int> m_columns;
    QHash<QString, int> m_detailColumns;
    QVector<QPair<int, int>> m_totalPageItems; // page, item index holding "[TotalPages#]"
};
