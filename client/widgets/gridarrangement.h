#pragma once

#include "filtermatcher.h"
#include "filternode.h"

#include <QString>
#include <QVector>
#include <functional>
#include <optional>

class Dataset;

// Which of a dataset's visible rows a grid shows and in which order: the grid's filter tree (one
// AND child per column's filter, or the tree of the filter builder), whether it is applied, and the
// field the rows are sorted by. Holds no view and no dataset, so that it is tested without a window.
class GridArrangement
{
public:
    // The value kind of a field: how its filter conditions compare and how it sorts.
    using KindOf = std::function<ValueKind(const QString& field)>;

    // A condition on its own becomes the one child of an AND group. Setting a filter applies it.
    void setFilter(const FilterNode& filter);
    const FilterNode& filter() const { return m_filter; }
    void setFilterActive(bool active) { m_filterActive = active; }
    bool isFilterActive() const { return m_filterActive; }

    // The filter of one field: the child of the AND root that names that field alone (an empty
    // group when there is none, or when the root is not an AND group).
    FilterNode fieldFilter(const QString& field) const;
    // Replaces the field's filter (an empty one removes it) and applies the filter. A root of
    // another kind is kept as one child of a new AND root.
    void setFieldFilter(const QString& field, const FilterNode& filter);
    // The applied filter without the field's own: what a field's drop-down offers values from.
    FilterNode appliedFilterWithoutField(const QString& field) const;

    // An empty field unsorts. Equal values keep the dataset's order; blanks come first ascending.
    void setSort(const QString& field, Qt::SortOrder order);
    QString sortField() const { return m_sortField; }
    Qt::SortOrder sortOrder() const { return m_sortOrder; }

    // The dataset rows in the order shown, or nothing when all rows show in the dataset's order.
    std::optional<QVector<int>> arrange(const Dataset* dataset, const KindOf& kindOf) const;
    // The dataset's rows that pass a filter, in dataset order; none of a closed dataset.
    static QVector<int> rowsPassing(const Dataset* dataset, const FilterNode& filter, const KindOf& kindOf);

private:
    FilterNode withoutField(const QString& field) const;
    void sortRows(QVector<int>& rows, const Dataset& dataset, int field, ValueKind kind) const;

    FilterNode m_filter;
    bool m_filterActive = true;
    QString m_sortField;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
};
