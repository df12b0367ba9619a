/*
 * Keeps a filter tree and a sort field, and turns them into a list of dataset rows when arrange is
 * called. arrange filters first through rowsPassing and then sorts what is left, so sort keys are
 * read only for rows that show. The column filters work on an AND root, where each child that
 * names one field alone counts as the filter of that field. Changing the filter or the sort
 * computes nothing by itself; the caller has to call arrange again.
 */
#include "gridarrangement.h"

#include "dataset.h"
#include "displayformat.h"

#include <QCollator>
#include <QHash>
#include <algorithm>
#include <limits>
#include <numeric>

namespace {

// A condition or a whole group counts, as long as one field is named in it; case is ignored. A
// child that mixes two fields belongs to neither.
bool namesOnly(const FilterNode& node, const QString& field)
{
    const QStringList fields = node.fieldNames();
    return fields.size() == 1 && fields.first().compare(field, Qt::CaseInsensitive) == 0;
}

} // namespace

void GridArrangement::setFilter(const FilterNode& filter)
{
    // The other methods read groupKind and children of the root, so the root has to be a group.
    m_filter = filter.isGroup ? filter : FilterNode::group(FilterGroupKind::And, {filter});
    m_filterActive = true;
}

FilterNode GridArrangement::withoutField(const QString& field) const
{
    // The group kind is carried over, and every child that names the field alone is dropped, not
    // just the first.
    FilterNode rest = FilterNode::group(m_filter.groupKind);
    for (const FilterNode& child : m_filter.children)
        if (!namesOnly(child, field))
            rest.children.push_back(child);
    return rest;
}

FilterNode GridArrangement::fieldFilter(const QString& field) const
{
    if (m_filter.groupKind == FilterGroupKind::And)
        for (const FilterNode& child : m_filter.children)
            if (namesOnly(child, field))
                return child;
    return FilterNode::group(FilterGroupKind::And);
}

void GridArrangement::setFieldFilter(const QString& field, const FilterNode& filter)
{
    // After the wrap the old root is an ordinary child. If it names this field alone, the next
    // step removes it, and the new filter takes its place.
    if (m_filter.groupKind != FilterGroupKind::And)
        m_filter = FilterNode::group(FilterGroupKind::And, {m_filter});
    m_filter = withoutField(field);
    // The new filter goes to the end, so a changed column filter moves behind the others in the
    // filter's text.
    if (!filter.isEmpty())
        m_filter.children.push_back(filter);
    m_filterActive = true;
}

FilterNode GridArrangement::appliedFilterWithoutField(const QString& field) const
{
    // A filter that is switched off must not narrow the values on offer, hence the empty group.
    return m_filterActive ? withoutField(field) : FilterNode::group(FilterGroupKind::And);
}

void GridArrangement::setSort(const QString& field, Qt::SortOrder order)
{
    m_sortField = field;
    m_sortOrder = order;
}

QVector<int> GridArrangement::rowsPassing(const Dataset* dataset, const FilterNode& filter,
                                          const KindOf& kindOf)
{
    QVector<int> rows;
    if (!dataset || !dataset->isOpen())
        return rows;
    const int count = dataset->recordCount();
    const FilterMatcher matcher(filter, dataset, kindOf);
    // With nothing to test, the list is simply 0 to count - 1, without a match per row.
    if (matcher.passesAll()) {
        rows.resize(count);
        std::iota(rows.begin(), rows.end(), 0);
        return rows;
    }
    rows.reserve(count);
    for (int row = 0; row < count; ++row)
        if (matcher.matches(row))
            rows.append(row);
    return rows;
}

std::optional<QVector<int>> GridArrangement::arrange(const Dataset* dataset, const KindOf& kindOf) const
{
    const bool filtering = m_filterActive && !m_filter.isEmpty();
    // An unknown sort field gives a negative index and is treated like no sorting.
    const int field = dataset && !m_sortField.isEmpty() ? dataset->fieldIndex(m_sortField) : -1;
    if (!filtering && field < 0)
        return std::nullopt;
    // A sort without an active filter still needs a full row list to reorder, which the empty
    // group provides.
    QVector<int> rows =
        rowsPassing(dataset, filtering ? m_filter : FilterNode::group(FilterGroupKind::And), kindOf);
    if (field >= 0)
        sortRows(rows, *dataset, field, kindOf(m_sortField));
    return rows;
}

void GridArrangement::sortRows(QVector<int>& rows, const Dataset& dataset, int field, ValueKind kind) const
{
    // Descending order swaps the comparison instead of reversing the result. With the stable sort
    // this keeps equal rows in dataset order both ways: rows 2 and 5 with the same value stay 2,
    // 5.
    const bool descending = m_sortOrder == Qt::DescendingOrder;
    switch (kind) {
    case ValueKind::Number: {
        // Keys are looked up by row number, not by position, because positions change while the
        // sort runs.
        QHash<int, double> keys;
        keys.reserve(rows.size());
        for (int row : std::as_const(rows)) {
            const QVariant v = dataset.valueAt(row, field);
            // Minus infinity puts blanks before every finite number when ascending and after them
            // when descending.
            keys.insert(row, v.isNull() ? -std::numeric_limits<double>::infinity() : v.toDouble());
        }
        std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) {
            return descending ? keys.value(a) > keys.value(b) : keys.value(a) < keys.value(b);
        });
        break;
    }
    case ValueKind::Date: {
        QHash<int, qint64> keys;
        for (int row : std::as_const(rows)) {
            const QDateTime at = DisplayFormat::toDateTime(dataset.valueAt(row, field));
            // A missing or unreadable date gets the smallest key, so it sorts like a blank.
            keys.insert(row, at.isValid() ? at.toMSecsSinceEpoch() : std::numeric_limits<qint64>::min());
        }
        std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) {
            return descending ? keys.value(a) > keys.value(b) : keys.value(a) < keys.value(b);
        });
        break;
    }
    case ValueKind::Text: {
        QCollator collator;
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        std::vector<std::pair<QCollatorSortKey, int>> keys;
        keys.reserve(rows.size());
        for (int row : std::as_const(rows))
            keys.emplace_back(collator.sortKey(dataset.valueAt(row, field).toString()), row);
        std::stable_sort(keys.begin(), keys.end(), [descending](const auto& a, const auto& b) {
            const int c = a.first.compare(b.first);
            return descending ? c > 0 : c < 0;
        });
        // There is one key per row, so writing back by position fills the list exactly.
        for (int i = 0; i < int(keys.size()); ++i)
            rows[i] = keys[i].second;
        break;
    }
    }
}
