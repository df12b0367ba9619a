/*
 * Decides which dataset rows pass a filter tree. Construction compiles the tree once into nodes
 * that hold a column index, converted operands, a ready pattern or a fixed date range, so that
 * testing a row only reads cells and compares. For each row, groups combine their children's
 * results and stop as soon as the outcome is known, while conditions fetch one value and test it.
 * Since columns and dates are resolved up front, a matcher must be rebuilt when the dataset's
 * fields change or the day turns.
 */
#include "filtermatcher.h"

#include "dataset.h"
#include "displayformat.h"

#include <QLocale>
#include <QRegularExpression>
#include <QSet>
#include <optional>

namespace {

bool isBlank(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return true;
    // Only a truly empty string is blank; a text of spaces counts as a value.
    return v.typeId() == QMetaType::QString && v.toString().isEmpty();
}

bool toNumber(const QVariant& v, double* out)
{
    bool ok = false;
    if (v.typeId() == QMetaType::QString) {
        // The user's locale is tried first and the plain C notation second. Under a German locale
        // "1,5" gives 1.5 and "1.234" gives 1234, because the dot is read there as a group
        // separator.
        const QString text = v.toString().trimmed();
        *out = QLocale().toDouble(text, &ok);
        if (!ok)
            *out = text.toDouble(&ok);
        return ok;
    }
    *out = v.toDouble(&ok);
    return ok;
}

// Translates % to any run of characters and _ to exactly one, and escapes the rest so that a dot
// or bracket stands for itself. "A_1%" becomes "A.1.*", anchored at both ends so that the whole
// text has to match.
QString likePattern(const QString& pattern)
{
    QString regex;
    for (const QChar c : pattern) {
        if (c == u'%')
            regex += QStringLiteral(".*");
        else if (c == u'_')
            regex += u'.';
        else
            regex += QRegularExpression::escape(QString(c));
    }
    return QRegularExpression::anchoredPattern(regex);
}

// [from, to) of a relative date operator.
void dateRange(FilterOperator op, QDate today, QDate* from, QDate* to)
{
    const int firstDay = int(QLocale().firstDayOfWeek());
    // Steps back to the first day of the locale's week; adding 7 keeps the remainder from going
    // negative. On a Wednesday (3) with weeks starting on Sunday (7), (3 - 7 + 7) % 7 = 3 days
    // back.
    const QDate weekStart = today.addDays(-((today.dayOfWeek() - firstDay + 7) % 7));
    // Starting from the first of the month keeps addMonths exact, as day 1 exists in every month.
    // For 15 March, last month is 1 February up to but excluding 1 March.
    const QDate monthStart(today.year(), today.month(), 1);
    const QDate yearStart(today.year(), 1, 1);
    switch (op) {
    case FilterOperator::Yesterday:
        *from = today.addDays(-1), *to = today;
        break;
    case FilterOperator::Today:
        *from = today, *to = today.addDays(1);
        break;
    case FilterOperator::Tomorrow:
        *from = today.addDays(1), *to = today.addDays(2);
        break;
    case FilterOperator::LastWeek:
        *from = weekStart.addDays(-7), *to = weekStart;
        break;
    case FilterOperator::ThisWeek:
        *from = weekStart, *to = weekStart.addDays(7);
        break;
    case FilterOperator::NextWeek:
        *from = weekStart.addDays(7), *to = weekStart.addDays(14);
        break;
    case FilterOperator::LastMonth:
        *from = monthStart.addMonths(-1), *to = monthStart;
        break;
    case FilterOperator::ThisMonth:
        *from = monthStart, *to = monthStart.addMonths(1);
        break;
    case FilterOperator::NextMonth:
        *from = monthStart.addMonths(1), *to = monthStart.addMonths(2);
        break;
    case FilterOperator::LastYear:
        *from = yearStart.addYears(-1), *to = yearStart;
        break;
    case FilterOperator::ThisYear:
        *from = yearStart, *to = yearStart.addYears(1);
        break;
    case FilterOperator::NextYear:
        *from = yearStart.addYears(1), *to = yearStart.addYears(2);
        break;
    default:
        break;
    }
}

} // namespace

// One compiled group or condition. Groups use only groupKind and children; conditions use the
// fields from column on. The numbers, dates and texts share their index with operands.
struct FilterMatcher::Node
{
    bool isGroup = true;
    FilterGroupKind groupKind = FilterGroupKind::And;
    std::vector<Node> children;

    int column = -1;
    FilterOperator op = FilterOperator::Equal;
    ValueKind kind = ValueKind::Text;
    QVariantList operands;
    std::vector<double> numbers; // parallel to operands; NaN when not a number
    std::vector<QDateTime> dates;
    QStringList texts;
    QSet<QString> textSet; // folded texts for in / not in
    QRegularExpression pattern;
    QDateTime from, to;

    // Turns the node into a condition. It appends to the operand lists, so it may run only once
    // per node.
    void prepare(const FilterNode& source, ValueKind valueKind, QDate today)
    {
        isGroup = false;
        op = source.op;
        kind = valueKind;
        operands = source.values;
        for (const QVariant& operand : operands) {
            double number = qQNaN();
            if (!toNumber(operand, &number))
                number = qQNaN();
            numbers.push_back(number);
            dates.push_back(isBlank(operand) ? QDateTime() : DisplayFormat::toDateTime(operand));
            texts << operand.toString();
            textSet.insert(operand.toString().toCaseFolded());
        }
        // The pattern is compiled here rather than per row. The dot also matches line breaks, so %
        // spans multi-line texts.
        if (op == FilterOperator::Like || op == FilterOperator::NotLike)
            pattern = QRegularExpression(likePattern(texts.value(0)),
                                         QRegularExpression::CaseInsensitiveOption |
                                             QRegularExpression::DotMatchesEverythingOption);
        if (FilterOperators::isDateRange(op)) {
            QDate a, b;
            dateRange(op, today, &a, &b);
            from = QDateTime(a, QTime(0, 0));
            to = QDateTime(b, QTime(0, 0));
        }
    }

    // <0, 0, >0; nullopt when the two cannot be compared.
    std::optional<int> compare(const QVariant& value, int operand) const
    {
        // A missing or blank operand is the one case with no result; values that fail to convert
        // are compared as text below.
        if (operand >= int(operands.size()) || isBlank(operands[operand]))
            return std::nullopt;
        switch (kind) {
        case ValueKind::Number: {
            double a = 0;
            const double b = numbers[operand];
            // Leaves the switch for the text comparison, so "n/a" in a number column is still
            // ordered against 5 by its characters.
            if (!toNumber(value, &a) || qIsNaN(b))
                break;
            return a < b ? -1 : (a > b ? 1 : 0);
        }
        case ValueKind::Date: {
            const QDateTime a = DisplayFormat::toDateTime(value);
            QDateTime b = dates[operand];
            if (!a.isValid() || !b.isValid())
                break;
            // For equality and list operators a date operand at midnight stands for the whole day:
            // 5 March equals 5 March 14:30. Other operators compare the exact moment.
            if (b.time() == QTime(0, 0) && (op == FilterOperator::Equal || op == FilterOperator::NotEqual ||
                                            op == FilterOperator::In || op == FilterOperator::NotIn)) {
                const QDate x = a.date(), y = b.date();
                return x < y ? -1 : (x > y ? 1 : 0);
            }
            return a < b ? -1 : (a > b ? 1 : 0);
        }
        case ValueKind::Text:
            break;
        }
        const int c = value.toString().compare(texts[operand], Qt::CaseInsensitive);
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }

    bool test(const QVariant& value) const
    {
        if (isGroup)
            return true;
        const bool blank = isBlank(value);
        switch (op) {
        case FilterOperator::Blank:
            return blank;
        case FilterOperator::NonBlank:
            return !blank;
        case FilterOperator::Equal:
            // A missing operand reads as an invalid variant and so counts as blank. A blank value
            // equals only a blank operand. For a non-blank value against a blank operand compare
            // gives nullopt, which is not equal to 0, so Equal fails and NotEqual passes.
            return blank ? isBlank(operands.value(0)) : compare(value, 0) == 0;
        case FilterOperator::NotEqual:
            return blank ? !isBlank(operands.value(0)) : compare(value, 0) != 0;
        case FilterOperator::Less:
        case FilterOperator::LessEqual:
        case FilterOperator::Greater:
        case FilterOperator::GreaterEqual: {
            // Blank values never satisfy an ordering operator, not even Less.
            const std::optional<int> c = blank ? std::nullopt : compare(value, 0);
            if (!c)
                return false;
            if (op == FilterOperator::Less)
                return *c < 0;
            if (op == FilterOperator::LessEqual)
                return *c <= 0;
            if (op == FilterOperator::Greater)
                return *c > 0;
            return *c >= 0;
        }
        case FilterOperator::Between:
        case FilterOperator::NotBetween: {
            const auto low = compare(value, 0), high = compare(value, 1);
            // Both bounds are inclusive and are not swapped: with numbers 10 and 5 nothing is
            // inside. NotBetween is the plain negation, so it also accepts blanks.
            const bool inside = !blank && low && high && *low >= 0 && *high <= 0;
            return op == FilterOperator::Between ? inside : !inside;
        }
        case FilterOperator::In:
        case FilterOperator::NotIn: {
            bool found = false;
            // Texts use one hash lookup on the case-folded value, which stays fast for long lists.
            // Numbers and dates go through compare, because equal values may be written
            // differently.
            if (kind == ValueKind::Text) {
                found = !blank && textSet.contains(value.toString().toCaseFolded());
            } else {
                for (int i = 0; i < int(operands.size()) && !found; ++i)
                    found = !blank && compare(value, i) == 0;
            }
            return op == FilterOperator::In ? found : !found;
        }
        case FilterOperator::Like:
        case FilterOperator::NotLike: {
            // A blank value never matches, so the negated operator accepts it; the begins, ends
            // and contains pairs below follow the same rule.
            const bool match = !blank && pattern.match(value.toString()).hasMatch();
            return op == FilterOperator::Like ? match : !match;
        }
        case FilterOperator::BeginsWith:
        case FilterOperator::NotBeginsWith: {
            const bool match = !blank && value.toString().startsWith(texts.value(0), Qt::CaseInsensitive);
            return op == FilterOperator::BeginsWith ? match : !match;
        }
        case FilterOperator::EndsWith:
        case FilterOperator::NotEndsWith: {
            const bool match = !blank && value.toString().endsWith(texts.value(0), Qt::CaseInsensitive);
            return op == FilterOperator::EndsWith ? match : !match;
        }
        case FilterOperator::Contains:
        case FilterOperator::NotContains: {
            const bool match = !blank && value.toString().contains(texts.value(0), Qt::CaseInsensitive);
            return op == FilterOperator::Contains ? match : !match;
        }
        default:
            break;
        }
        if (FilterOperators::isDateRange(op)) {
            if (blank)
                return false;
            const QDateTime at = DisplayFormat::toDateTime(value);
            // The end is exclusive, so 23:59:59 belongs to today and the following midnight to
            // tomorrow.
            return at.isValid() && at >= from && at < to;
        }
        return false;
    }

    bool evaluate(const Dataset* dataset, int row) const
    {
        // A condition without a column fails for every row, whatever its operator.
        if (!isGroup)
            return column >= 0 && test(dataset->valueAt(row, column));
        if (children.empty())
            return true;
        // Or-like groups start at false and stop at the first true child; and-like groups start at
        // true and stop at the first false one. Negation comes last: NotAnd over true and false
        // gives And = false, hence true.
        const bool any = groupKind == FilterGroupKind::Or || groupKind == FilterGroupKind::NotOr;
        bool result = !any;
        for (const Node& child : children) {
            const bool r = child.evaluate(dataset, row);
            if (any && r) {
                result = true;
                break;
            }
            if (!any && !r) {
                result = false;
                break;
            }
        }
        const bool negated = groupKind == FilterGroupKind::NotAnd || groupKind == FilterGroupKind::NotOr;
        return negated ? !result : result;
    }
};

namespace {

FilterMatcher::Node compile(const FilterNode& source, const Dataset* dataset,
                            const std::function<ValueKind(const QString&)>& kindOf, QDate today)
{
    FilterMatcher::Node node;
    if (source.isGroup) {
        node.groupKind = source.groupKind;
        // Empty subgroups are dropped because an empty group evaluates to true and would let every
        // row through an Or parent. It also means passesAll needs to look only at the root's
        // children.
        for (const FilterNode& child : source.children)
            if (!child.isEmpty())
                node.children.push_back(compile(child, dataset, kindOf, today));
        return node;
    }
    node.prepare(source, kindOf(source.field), today);
    node.column = dataset ? dataset->fieldIndex(source.field) : -1;
    return node;
}

} // namespace

// The dataset is not owned and must stay alive as long as matches is called.
FilterMatcher::FilterMatcher(const FilterNode& root, const Dataset* dataset,
                             const std::function<ValueKind(const QString&)>& kindOf, QDate today)
    : m_dataset(dataset), m_root(std::make_unique<Node>(compile(root, dataset, kindOf, today)))
{
}

// Defined here because destroying the unique_ptr needs the complete Node type, which the header
// only declares. A moved-from matcher has no root and must not be queried.
FilterMatcher::~FilterMatcher() = default;
FilterMatcher::FilterMatcher(FilterMatcher&&) noexcept = default;
FilterMatcher& FilterMatcher::operator=(FilterMatcher&&) noexcept = default;

bool FilterMatcher::passesAll() const
{
    return m_root->isGroup && m_root->children.empty();
}

bool FilterMatcher::matches(int row) const
{
    return m_root->evaluate(m_dataset, row);
}

bool FilterMatcher::conditionMatches(const FilterNode& condition, ValueKind kind, const QVariant& value,
                                     QDate today)
{
    // Needs no dataset or column, as the value is passed in directly. The argument must be a
    // condition, because prepare ignores children.
    Node node;
    node.prepare(condition, kind, today);
    return node.test(value);
}
