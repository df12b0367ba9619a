/*
 * Holds the page layout and the bands in the order added; each prepare() hands them to a new
 * ReportPreparer and leaves the report unchanged.
 */
#include "report.h"

#include "reportpreparer.h"

#include <QPageSize>

Report::Report()
{
    setPage(QPageLayout::Portrait);
}

void Report::setPage(QPageLayout::Orientation orientation, double marginMillimetres)
{
    // With 10 mm margins, portrait A4 leaves 190 by 277 mm to print on.
    m_layout =
        QPageLayout(QPageSize(QPageSize::A4), orientation,
                    QMarginsF(marginMillimetres, marginMillimetres, marginMillimetres, marginMillimetres),
                    QPageLayout::Millimeter);
}

ReportBand& Report::addBand(const ReportBand& band)
{
    m_bands.append(band);
    // The reference may dangle after the next addBand(), which can move the list.
    return m_bands.last();
}

const ReportBand* Report::band(ReportBand::Kind kind) const
{
    for (const ReportBand& band : m_bands)
        if (band.kind() == kind)
            return &band;
    return nullptr;
}

PreparedReport Report::prepare(const ReportProgress& progress) const
{
    return ReportPreparer(*this, progress).run();
}
