/*
 * Builds the bands a report is declared from. A factory fixes the kind, name, height and, for data
 * bands, the dataset; the chained setters then change the band in place and return it. The hook is
 * only stored here, not run.
 */
#include "reportband.h"

// The dataset is borrowed, so it must live as long as the band or a copy of it is in use.
ReportBand::ReportBand(Kind kind, const QString& name, double height, Dataset* rows)
    : m_kind(kind), m_name(name), m_height(height), m_rows(rows)
{
}

ReportBand ReportBand::reportTitle(double height)
{
    // Bands that take no name are called after their kind, so two of one kind share a name.
    return ReportBand(Kind::ReportTitle, QStringLiteral("ReportTitle"), height);
}

ReportBand ReportBand::pageHeader(double height)
{
    return ReportBand(Kind::PageHeader, QStringLiteral("PageHeader"), height);
}

ReportBand ReportBand::columnHeader(double height)
{
    return ReportBand(Kind::ColumnHeader, QStringLiteral("ColumnHeader"), height);
}

ReportBand ReportBand::masterData(const QString& name, double height, Dataset* rows)
{
    // The name is the key under which ReportContext::count() and sum() find the band's totals.
    return ReportBand(Kind::MasterData, name, height, rows);
}

ReportBand ReportBand::child(const QString& name, double height)
{
    return ReportBand(Kind::Child, name, height);
}

ReportBand ReportBand::detailHeader(double height)
{
    return ReportBand(Kind::DetailHeader, QStringLiteral("DetailHeader"), height);
}

ReportBand ReportBand::detailData(const QString& name, double height, Dataset* rows)
{
    return ReportBand(Kind::DetailData, name, height, rows);
}

ReportBand ReportBand::summary(double height)
{
    return ReportBand(Kind::Summary, QStringLiteral("Summary"), height);
}

ReportBand ReportBand::pageFooter(double height)
{
    return ReportBand(Kind::PageFooter, QStringLiteral("PageFooter"), height);
}

ReportBand& ReportBand::add(const ReportItem& item)
{
    m_items.append(item);
    return *this;
}

ReportBand& ReportBand::add(const QList<ReportItem>& items)
{
    // Appends to the items already there, so repeated calls build one list in call order.
    m_items.append(items);
    return *this;
}

ReportBand& ReportBand::beforePrint(BeforePrint hook)
{
    // A second hook replaces the first; they are not chained.
    m_beforePrint = std::move(hook);
    return *this;
}

ReportBand& ReportBand::keepTogether(bool keep)
{
    m_keepTogether = keep;
    return *this;
}

ReportBand& ReportBand::hidden()
{
    // Sets only the starting state, which startsVisible() reports.
    m_visible = false;
    return *this;
}
