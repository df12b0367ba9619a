/*
 * Answers the lookups of hooks and computed items from the row, totals and item list that
 * ReportPreparer, a friend, places in the context.
 */
#include "reportcontext.h"

#include "dataset.h"

#include <stdexcept>

QVariant ReportContext::value(const QString& field) const
{
    // Without a current row the value is an invalid QVariant, which text() turns into an empty
    // string.
    if (!m_rows || m_row < 0)
        return {};
    return m_rows->valueAt(m_row, field);
}

int ReportContext::count(const QString& bandName) const
{
    // An unknown band counts as 0, whereas sum() throws.
    return m_totals.value(bandName).count;
}

double ReportContext::sum(const QString& bandName, const QString& field) const
{
    const auto totals = m_totals.constFind(bandName);
    if (totals == m_totals.cend() || !totals->sums.contains(field))
        // Totals are kept only for the fields that sum items declare.
        throw std::logic_error(
            QStringLiteral("Rapor toplamı tanımlı değil: %1.%2").arg(bandName, field).toStdString());
    return totals->sums.value(field);
}

ReportItem* ReportContext::item(const QString& name)
{
    if (!m_items)
        return nullptr;
    // The first of several items with the same name wins.
    for (ReportItem& item : *m_items)
        if (item.itemName() == name)
            return &item;
    return nullptr;
}
