#pragma once

#include "preparedreport.h"
#include "reportband.h"
#include "reportcontext.h"

#include <QList>
#include <QPageLayout>
#include <functional>

// Reports progress of long work (done of total); answering false cancels it.
using ReportProgress = std::function<bool(int done, int total)>;

// A band report declared in code: the page and the bands. Preparing it walks the data once and
// paginates it into positioned items that every output (PDF, printer, preview, .xls) shares.
//
//   Report report;
//   report.setPage(QPageLayout::Landscape);
//   report.addBand(ReportBand::columnHeader(6).add({ReportItem::text({1, 0, 35, 5}, "Evrak Tipi")}));
//   report.addBand(ReportBand::masterData("Master", 6, dm->EkstreTL).add({...}));
//   PreparedReport pages = report.prepare();
class Report
{
public:
    Report();

    // A4 by default, 10 mm margins on every side.
    void setPage(QPageLayout::Orientation orientation, double marginMillimetres = 10);
    void setPageLayout(const QPageLayout& layout) { m_layout = layout; }
    QPageLayout pageLayout() const { return m_layout; }

    // Document properties written into the PDF.
    void setTitle(const QString& title) { m_title = title; }
    QString title() const { return m_title; }

    ReportBand& addBand(const ReportBand& band);
    const QList<ReportBand>& bands() const { return m_bands; }
    // The first band of the kind; nullptr when none is declared.
    const ReportBand* band(ReportBand::Kind kind) const;

    // Runs over the data and paginates; the datasets are left open on their last rows. A
    // progress callback that answers false cancels (ReportCancelled is thrown).
    PreparedReport prepare(const ReportProgress& progress = {}) const;

private:
    QPageLayout m_layout;
    QString m_title;
    QList<ReportBand> m_bands;
};
