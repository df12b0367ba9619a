#pragma once

#include "gridtexts.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

enum class FilterOperator
{
    Equal,
    NotEqual,
    Less,
    LessEqual,
    Greater,
    GreaterEqual,
    Like,
    NotLike,
    Between,
    NotBetween,
    In,
    NotIn,
    Yesterday,
    Today,
    Tomorrow,
    LastWeek,
    LastMonth,
    LastYear,
    ThisWeek,
    ThisMonth,
    ThisYear,
    NextWeek,
    NextMonth,
    NextYear,
    Blank,
    NonBlank,
    BeginsWith,
    NotBeginsWith,
    EndsWith,
    NotEndsWith,
    Contains,
    NotContains
};

enum class FilterGroupKind
{
    And,
    Or,
    NotAnd,
    NotOr
};

// A grid filter: a tree of groups and conditions. A condition compares one field with its values
// (none for blank and date-range operators, two for between, any number for in). The grid keeps
// one root group; each column's drop-down or custom filter is one child of that root that names
// only that column, so the filter builder and the column filters edit the same tree.
struct FilterNode
{
    bool isGroup = true;
    FilterGroupKind groupKind = FilterGroupKind::And;
    std::vector<FilterNode> children;

    QString field;
    FilterOperator op = FilterOperator::Equal;
    QVariantList values;
    QStringList valueTexts; // as shown to the user; may be empty

    static FilterNode group(FilterGroupKind kind, std::vector<FilterNode> children = {});
    static FilterNode condition(const QString& field, FilterOperator op, const QVariantList& values = {},
                                const QStringList& valueTexts = {});

    bool isEmpty() const; // a group without any condition below it
    QStringList fieldNames() const;
    bool operator==(const FilterNode& other) const;
};

namespace FilterOperators {
// How many values the operator takes: 0, 1, 2, or -1 for a list.
int valueCount(FilterOperator op);
bool isDateRange(FilterOperator op);
GridText text(FilterOperator op);
GridText groupText(FilterGroupKind kind);
// Stable names for filter files.
QString name(FilterOperator op);
bool fromName(const QString& name, FilterOperator* op);
QString groupName(FilterGroupKind kind);
bool groupFromName(const QString& name, FilterGroupKind* kind);
} // namespace FilterOperators
