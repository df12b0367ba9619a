#pragma once

#include "filternode.h"

#include <QDate>
#include <functional>
#include <memory>

class Dataset;

// How a field's values compare in a filter.
enum class ValueKind
{
    Text,
    Number,
    Date
};

// A filter tree prepared for one dataset: fields resolved to columns, operands converted once,
// like-patterns compiled, date ranges fixed for today. Text compares case-insensitively; a blank
// value is a null or an empty text.
class FilterMatcher
{
public:
    FilterMatcher(const FilterNode& root, const Dataset* dataset,
                  const std::function<ValueKind(const QString& field)>& kindOf,
                  QDate today = QDate::currentDate());
    ~FilterMatcher();
    FilterMatcher(FilterMatcher&&) noexcept;
    FilterMatcher& operator=(FilterMatcher&&) noexcept;

    // True when the tree holds no condition: every row passes.
    bool passesAll() const;
    // The dataset's visible row.
    bool matches(int row) const;
    // A single value, as a condition on a field of the given kind sees it (used by tests and the
    // builder's preview).
    static bool conditionMatches(const FilterNode& condition, ValueKind kind, const QVariant& value,
                                 QDate today = QDate::currentDate());

    struct Node;

private:
    const Dataset* m_dataset;
    std::unique_ptr<Node> m_root;
};
