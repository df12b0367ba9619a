/*
 * Collects values in two passes: the first walks the given rows and keeps the first row of each
 * distinct value, the second asks for the shown text of those rows alone. The result is then
 * sorted by the kind of the field. Texts are ordered by what the grid shows, numbers and dates by
 * the stored value.
 */
#include "filtervalues.h"

#include "dataset.h"
#include "displayformat.h"

#include <QCollator>
#include <QHash>
#include <algorithm>

QList<FilterValue> distinctFilterValues(const Dataset& dataset, int datasetColumn, ValueKind kind,
                                        const QVector<int>& rows,
                                        const std::function<QString(int row)>& textOf)
{
    struct Entry
    {
        int row;
        QVariant value;
    };
    QHash<QString, int> seen;
    std::vector<Entry> entries;
    for (int row : rows) {
        QVariant value = dataset.valueAt(row, datasetColumn);
        if (value.isNull() || !value.isValid())
            continue;
        // Values are compared by their string form with case kept, so "abc" and "ABC" are two
        // entries, while a number 1 and a string "1" would be one.
        QString key = value.toString();
        if (key.isEmpty() && value.typeId() == QMetaType::QString)
            continue;
        if (seen.contains(key))
            continue;
        seen.insert(std::move(key), int(entries.size()));
        entries.push_back({row, std::move(value)});
    }

    QList<FilterValue> values;
    values.reserve(int(entries.size()));
    // textOf runs once per distinct value, not once per row.
    for (const Entry& entry : entries)
        values.append({entry.value, textOf(entry.row)});

    switch (kind) {
    case ValueKind::Number:
        // A value that does not convert counts as 0 here, so it lands among the zeros.
        std::sort(values.begin(), values.end(), [](const FilterValue& a, const FilterValue& b) {
            return a.value.toDouble() < b.value.toDouble();
        });
        break;
    case ValueKind::Date: {
        std::sort(values.begin(), values.end(), [](const FilterValue& a, const FilterValue& b) {
            return DisplayFormat::toDateTime(a.value) < DisplayFormat::toDateTime(b.value);
        });
        break;
    }
    case ValueKind::Text: {
        QCollator collator;
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        // Sort keys are built once per value because comparing keys is much cheaper than collating
        // two strings at each comparison. The index beside each key leads back to its value.
        std::vector<std::pair<QCollatorSortKey, int>> keys;
        keys.reserve(values.size());
        for (int i = 0; i < values.size(); ++i)
            keys.emplace_back(collator.sortKey(values[i].text), i);
        std::sort(keys.begin(), keys.end(),
                  [](const auto& a, const auto& b) { return a.first.compare(b.first) < 0; });
        // Only the keys were sorted, so the values are now picked in that order.
        QList<FilterValue> sorted;
        sorted.reserve(values.size());
        for (const auto& key : keys)
            sorted.append(values[key.second]);
        values = std::move(sorted);
        break;
    }
    }
    return values;
}
