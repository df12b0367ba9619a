/*
 * Builds and inspects filter trees, and maps operators and group kinds to their file names,
 * display texts and value counts. Tree functions recurse through groups until they reach
 * conditions. The operator functions share one static table that is indexed by the enum's number,
 * so the enum and the table have to change together.
 */
#include "filternode.h"

#include <array>

FilterNode FilterNode::group(FilterGroupKind kind, std::vector<FilterNode> children)
{
    FilterNode node;
    node.isGroup = true;
    node.groupKind = kind;
    // The children arrive by value and are moved in, so a caller that passes a temporary avoids
    // copying the whole subtree.
    node.children = std::move(children);
    return node;
}

FilterNode FilterNode::condition(const QString& field, FilterOperator op, const QVariantList& values,
                                 const QStringList& valueTexts)
{
    FilterNode node;
    node.isGroup = false;
    node.field = field;
    node.op = op;
    node.values = values;
    node.valueTexts = valueTexts;
    return node;
}

bool FilterNode::isEmpty() const
{
    // A condition is never empty, even without values. Groups nested to any depth without a
    // condition still count as empty.
    if (!isGroup)
        return false;
    for (const FilterNode& child : children)
        if (!child.isEmpty())
            return false;
    return true;
}

// Lists each field once, in tree order and ignoring case; the first spelling met is kept, so
// "Name" followed by "NAME" yields "Name".
QStringList FilterNode::fieldNames() const
{
    if (!isGroup)
        return {field};
    QStringList names;
    for (const FilterNode& child : children)
        for (const QString& name : child.fieldNames())
            if (!names.contains(name, Qt::CaseInsensitive))
                names << name;
    return names;
}

// Field names compare without regard to case, and valueTexts are left out because they only affect
// display. The order of children matters: the same conditions in another order make a different
// tree.
bool FilterNode::operator==(const FilterNode& other) const
{
    if (isGroup != other.isGroup)
        return false;
    if (isGroup)
        return groupKind == other.groupKind && children == other.children;
    return field.compare(other.field, Qt::CaseInsensitive) == 0 && op == other.op && values == other.values;
}

namespace FilterOperators {

namespace {

// A values entry of -1 means a list of any length.
struct OperatorInfo
{
    FilterOperator op;
    const char* name;
    int values;
    GridText text;
};

// Entries must stand in exactly the order of FilterOperator, because info uses the enum number as
// the index. An operator added in the middle of the enum needs its row at the same position, or
// every later one gets the wrong name and count.
const OperatorInfo operators[] = {
    {FilterOperator::Equal, "equal", 1, GridText::OperatorEqual},
    {FilterOperator::NotEqual, "notEqual", 1, GridText::OperatorNotEqual},
    {FilterOperator::Less, "less", 1, GridText::OperatorLess},
    {FilterOperator::LessEqual, "lessEqual", 1, GridText::OperatorLessEqual},
    {FilterOperator::Greater, "greater", 1, GridText::OperatorGreater},
    {FilterOperator::GreaterEqual, "greaterEqual", 1, GridText::OperatorGreaterEqual},
    {FilterOperator::Like, "like", 1, GridText::OperatorLike},
    {FilterOperator::NotLike, "notLike", 1, GridText::OperatorNotLike},
    {FilterOperator::Between, "between", 2, GridText::OperatorBetween},
    {FilterOperator::NotBetween, "notBetween", 2, GridText::OperatorNotBetween},
    {FilterOperator::In, "in", -1, GridText::OperatorIn},
    {FilterOperator::NotIn, "notIn", -1, GridText::OperatorNotIn},
    {FilterOperator::Yesterday, "yesterday", 0, GridText::OperatorYesterday},
    {FilterOperator::Today, "today", 0, GridText::OperatorToday},
    {FilterOperator::Tomorrow, "tomorrow", 0, GridText::OperatorTomorrow},
    {FilterOperator::LastWeek, "lastWeek", 0, GridText::OperatorLastWeek},
    {FilterOperator::LastMonth, "lastMonth", 0, GridText::OperatorLastMonth},
    {FilterOperator::LastYear, "lastYear", 0, GridText::OperatorLastYear},
    {FilterOperator::ThisWeek, "thisWeek", 0, GridText::OperatorThisWeek},
    {FilterOperator::ThisMonth, "thisMonth", 0, GridText::OperatorThisMonth},
    {FilterOperator::ThisYear, "thisYear", 0, GridText::OperatorThisYear},
    {FilterOperator::NextWeek, "nextWeek", 0, GridText::OperatorNextWeek},
    {FilterOperator::NextMonth, "nextMonth", 0, GridText::OperatorNextMonth},
    {FilterOperator::NextYear, "nextYear", 0, GridText::OperatorNextYear},
    {FilterOperator::Blank, "blank", 0, GridText::OperatorBlank},
    {FilterOperator::NonBlank, "nonBlank", 0, GridText::OperatorNonBlank},
    {FilterOperator::BeginsWith, "beginsWith", 1, GridText::OperatorBeginsWith},
    {FilterOperator::NotBeginsWith, "notBeginsWith", 1, GridText::OperatorNotBeginsWith},
    {FilterOperator::EndsWith, "endsWith", 1, GridText::OperatorEndsWith},
    {FilterOperator::NotEndsWith, "notEndsWith", 1, GridText::OperatorNotEndsWith},
    {FilterOperator::Contains, "contains", 1, GridText::OperatorContains},
    {FilterOperator::NotContains, "notContains", 1, GridText::OperatorNotContains},
};

const OperatorInfo& info(FilterOperator op)
{
    return operators[int(op)];
}

} // namespace

int valueCount(FilterOperator op)
{
    return info(op).values;
}

bool isDateRange(FilterOperator op)
{
    // Relies on the relative date operators being contiguous in the enum, from Yesterday to
    // NextYear; an operator placed between them would be treated as a date range.
    return op >= FilterOperator::Yesterday && op <= FilterOperator::NextYear;
}

GridText text(FilterOperator op)
{
    return info(op).text;
}

GridText groupText(FilterGroupKind kind)
{
    switch (kind) {
    case FilterGroupKind::And:
        return GridText::BuilderGroupAnd;
    case FilterGroupKind::Or:
        return GridText::BuilderGroupOr;
    case FilterGroupKind::NotAnd:
        return GridText::BuilderGroupNotAnd;
    case FilterGroupKind::NotOr:
        // Handled after the switch so that every path returns a value.
        break;
    }
    return GridText::BuilderGroupNotOr;
}

QString name(FilterOperator op)
{
    return QString::fromLatin1(info(op).name);
}

// The comparison is case-sensitive, and op is left untouched when no name matches, so callers must
// check the result before using it.
bool fromName(const QString& name, FilterOperator* op)
{
    for (const OperatorInfo& candidate : operators)
        if (name == QLatin1String(candidate.name)) {
            *op = candidate.op;
            return true;
        }
    return false;
}

QString groupName(FilterGroupKind kind)
{
    // Indexed by the enum number, so the order must follow FilterGroupKind. These strings are
    // stored in filter files; renaming one makes existing files unreadable.
    static const char* names[] = {"and", "or", "notAnd", "notOr"};
    return QString::fromLatin1(names[int(kind)]);
}

bool groupFromName(const QString& name, FilterGroupKind* kind)
{
    for (FilterGroupKind candidate :
         {FilterGroupKind::And, FilterGroupKind::Or, FilterGroupKind::NotAnd, FilterGroupKind::NotOr})
        if (groupName(candidate) == name) {
            *kind = candidate;
            return true;
        }
    return false;
}

} // namespace FilterOperators
