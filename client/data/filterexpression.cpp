/*
 * Turns filter text into a tree once, when the expression is constructed, and then evaluates that
 * tree against values fetched through a callback. A recursive-descent parser builds it: OR calls
 * AND, AND calls the unary level, and the unary level ends in comparisons, which gives the
 * operators their precedence. Malformed or oversized text throws from the constructor, so a
 * constructed expression holds a complete tree. Evaluation only reads the tree and asks the
 * callback for a field when a comparison needs it.
 */
#include "filterexpression.h"

#include "databaseerror.h"
#include "numericvalue.h"

#include <QRegularExpression>
#include <QVector>

// And and Or use both children, Not uses left alone, and Compare has no children but fills field,
// op and literal.
struct FilterExpression::Node
{
    enum Kind
    {
        And,
        Or,
        Not,
        Compare
    } kind = Compare;
    std::unique_ptr<Node> left, right;
    QString field, op;
    QVariant literal; // null = NULL
};

namespace {

using Node = FilterExpression::Node;

// A cursor over the text that moves forward as the parse methods consume it. A=1 OR B=2 AND C=3
// becomes Or(A=1, And(B=2, C=3)). One instance serves one parse, since the position and both
// counters are not reset.
class Parser
{
public:
    explicit Parser(const QString& text) : m_text(text) {}

    // Text left after a complete expression is an error, so A=1 B=2 is refused. Empty text fails
    // too, when the first comparison finds no field name.
    std::unique_ptr<Node> parse()
    {
        auto node = parseOr();
        skipSpace();
        if (m_pos < m_text.size())
            fail();
        return node;
    }

private:
    // The tree is built, evaluated and freed recursively, so its depth has to stay far below
    // what the stack holds: no real filter comes near these bounds.
    static constexpr int maximumNesting = 64;
    // A chain without brackets does not raise the nesting count, yet each further AND or OR puts
    // the tree so far under a new left child and deepens it by one, so comparisons need a bound of
    // their own.
    static constexpr int maximumComparisons = 1024;

    [[noreturn]] void fail() const
    {
        throw DatabaseError(QStringLiteral("Filter expression incorrectly terminated: %1").arg(m_text));
    }
    [[noreturn]] void failTooComplex() const
    {
        throw DatabaseError(QStringLiteral("Filter expression too complex: %1").arg(m_text.left(80)));
    }
    void skipSpace()
    {
        while (m_pos < m_text.size() && m_text[m_pos].isSpace())
            ++m_pos;
    }
    // Matches whole words only: OR is not found at the start of ORDER. A miss consumes nothing but
    // spaces, so the caller can try another word at the same place.
    bool keyword(const char* word)
    {
        skipSpace();
        const QString w = QString::fromLatin1(word);
        if (m_text.mid(m_pos, w.size()).compare(w, Qt::CaseInsensitive) != 0)
            return false;
        const int end = m_pos + w.size();
        if (end < m_text.size() && (m_text[end].isLetterOrNumber() || m_text[end] == u'_'))
            return false;
        m_pos = end;
        return true;
    }
    std::unique_ptr<Node> binary(Node::Kind kind, std::unique_ptr<Node> l, std::unique_ptr<Node> r)
    {
        auto n = std::make_unique<Node>();
        n->kind = kind;
        n->left = std::move(l);
        n->right = std::move(r);
        return n;
    }
    // Operators of equal rank group to the left: A OR B OR C is built as Or(Or(A, B), C).
    std::unique_ptr<Node> parseOr()
    {
        auto node = parseAnd();
        while (keyword("OR"))
            node = binary(Node::Or, std::move(node), parseAnd());
        return node;
    }
    std::unique_ptr<Node> parseAnd()
    {
        auto node = parseUnary();
        while (keyword("AND"))
            node = binary(Node::And, std::move(node), parseUnary());
        return node;
    }
    // NOT binds tighter than AND: NOT A=1 AND B=2 is And(Not(A=1), B=2). Brackets and NOT both
    // raise the nesting count, which is checked before descending further, so the 64th level open
    // at once is refused.
    std::unique_ptr<Node> parseUnary()
    {
        if (m_nesting >= maximumNesting)
            failTooComplex();
        if (keyword("NOT")) {
            ++m_nesting;
            auto node = binary(Node::Not, parseUnary(), nullptr);
            --m_nesting;
            return node;
        }
        skipSpace();
        if (m_pos < m_text.size() && m_text[m_pos] == u'(') {
            ++m_pos;
            ++m_nesting;
            auto node = parseOr();
            --m_nesting;
            skipSpace();
            if (m_pos >= m_text.size() || m_text[m_pos] != u')')
                fail();
            ++m_pos;
            return node;
        }
        return parseComparison();
    }
    std::unique_ptr<Node> parseComparison()
    {
        if (++m_comparisons > maximumComparisons)
            failTooComplex();
        auto node = std::make_unique<Node>();
        skipSpace();
        // Brackets let a field name hold spaces or equal a keyword; the name runs to the first
        // closing bracket and has no escape for one.
        if (m_pos < m_text.size() && m_text[m_pos] == u'[') {
            const int end = m_text.indexOf(u']', m_pos);
            if (end < 0)
                fail();
            node->field = m_text.mid(m_pos + 1, end - m_pos - 1);
            m_pos = end + 1;
        } else {
            const int start = m_pos;
            while (m_pos < m_text.size() && (m_text[m_pos].isLetterOrNumber() || m_text[m_pos] == u'_'))
                ++m_pos;
            node->field = m_text.mid(start, m_pos - start);
        }
        if (node->field.isEmpty())
            fail();
        skipSpace();
        // IS NULL is stored as = and IS NOT NULL as <>, with the literal left null, so both
        // evaluate exactly like a comparison with the word NULL.
        if (keyword("IS")) {
            const bool negated = keyword("NOT");
            if (!keyword("NULL"))
                fail();
            node->op = negated ? QStringLiteral("<>") : QStringLiteral("=");
            return node;
        }
        if (keyword("LIKE")) {
            node->op = QStringLiteral("LIKE");
        } else {
            // Two-character operators come first. If < were tried before <=, A<=5 would leave =5
            // for the literal, which is not a number.
            static const QStringList ops{"<>", "<=", ">=", "=", "<", ">"};
            for (const QString& op : ops)
                if (m_text.mid(m_pos, op.size()) == op) {
                    node->op = op;
                    m_pos += op.size();
                    break;
                }
        }
        if (node->op.isEmpty())
            fail();
        node->literal = parseLiteral();
        return node;
    }
    // Gives text for a quoted literal, a null variant for NULL and a double for anything else that
    // parses.
    QVariant parseLiteral()
    {
        skipSpace();
        if (m_pos < m_text.size() && m_text[m_pos] == u'\'') {
            QString value;
            ++m_pos;
            while (true) {
                if (m_pos >= m_text.size())
                    fail();
                if (m_text[m_pos] == u'\'') {
                    // A doubled quote stands for one quote and does not end the literal: 'A''B'
                    // gives A'B.
                    if (m_pos + 1 < m_text.size() && m_text[m_pos + 1] == u'\'') {
                        value += u'\'';
                        m_pos += 2;
                        continue;
                    }
                    ++m_pos;
                    return value;
                }
                value += m_text[m_pos++];
            }
        }
        if (keyword("NULL"))
            return QVariant();
        const int start = m_pos;
        while (m_pos < m_text.size() && (m_text[m_pos].isDigit() || m_text[m_pos] == u'.' ||
                                         m_text[m_pos] == u'-' || m_text[m_pos] == u'+'))
            ++m_pos;
        bool ok = false;
        const double number = m_text.mid(start, m_pos - start).toDouble(&ok);
        if (!ok)
            fail();
        return number;
    }

    QString m_text;
    int m_pos = 0;
    int m_nesting = 0;
    int m_comparisons = 0;
};

bool compare(const Node& node, const QVariant& value)
{
    const bool valueNull = value.isNull() || !value.isValid();
    if (node.literal.isNull()) {
        // Empty text counts as NULL here, so = NULL also finds fields that hold an empty string.
        const bool blank = valueNull || (value.typeId() == QMetaType::QString && value.toString().isEmpty());
        return node.op == QLatin1String("=") ? blank : !blank;
    }
    // Unlike in SQL, where the result would be unknown, a NULL value satisfies <> against a real
    // literal; it fails the other operators.
    if (valueNull)
        return node.op == QLatin1String("<>");
    int order;
    // The literal decides how to compare, not the field: text 10 against the number 9 is greater,
    // although as text it would sort first. A value that does not convert to a number can only be
    // different.
    if (isNumericValue(node.literal)) {
        bool ok = false;
        const double v = value.toDouble(&ok);
        if (!ok)
            return node.op == QLatin1String("<>");
        const double l = node.literal.toDouble();
        order = v < l ? -1 : (v > l ? 1 : 0);
    } else {
        const QString l = node.literal.toString();
        const QString v = value.toString();
        // The star is a wildcard under = only when it ends the literal. Escaping comes first so
        // that other characters keep their plain meaning; it turns the star into backslash-star,
        // which is the form replaced. B2B* thus becomes ^B2B.*$, and the dot also matches line
        // breaks in the value.
        if (node.op == QLatin1String("LIKE") || (l.endsWith(u'*') && node.op == QLatin1String("="))) {
            QString pattern = QRegularExpression::escape(l);
            pattern.replace(QStringLiteral("%"), QStringLiteral(".*"))
                .replace(QStringLiteral("\\*"), QStringLiteral(".*"));
            pattern.replace(QStringLiteral("_"), QStringLiteral("."));
            return QRegularExpression(QStringLiteral("^") + pattern + QStringLiteral("$"),
                                      QRegularExpression::CaseInsensitiveOption |
                                          QRegularExpression::DotMatchesEverythingOption)
                .match(v)
                .hasMatch();
        }
        order = v.compare(l, Qt::CaseInsensitive);
    }
    if (node.op == QLatin1String("="))
        return order == 0;
    if (node.op == QLatin1String("<>"))
        return order != 0;
    if (node.op == QLatin1String("<"))
        return order < 0;
    if (node.op == QLatin1String(">"))
        return order > 0;
    if (node.op == QLatin1String("<="))
        return order <= 0;
    return order >= 0;
}

// And and Or stop as soon as the left side decides, so the reader may not be called for fields on
// the right.
bool evaluate(const Node& node, const FilterExpression::FieldReader& field)
{
    switch (node.kind) {
    case Node::And:
        return evaluate(*node.left, field) && evaluate(*node.right, field);
    case Node::Or:
        return evaluate(*node.left, field) || evaluate(*node.right, field);
    case Node::Not:
        return !evaluate(*node.left, field);
    case Node::Compare:
        return compare(node, field(node.field));
    }
    return false;
}

// Walks left to right and keeps the first spelling of a name; later ones that differ only in case
// are dropped.
void collectFields(const Node& node, QStringList& names)
{
    if (node.kind == Node::Compare) {
        if (!names.contains(node.field, Qt::CaseInsensitive))
            names << node.field;
        return;
    }
    if (node.left)
        collectFields(*node.left, names);
    if (node.right)
        collectFields(*node.right, names);
}

} // namespace

FilterExpression::FilterExpression(const QString& text) : m_root(Parser(text).parse()) {}
// Defined here because unique_ptr needs the complete Node to delete it, and the header only
// declares that type. A moved-from expression has no root and must not be evaluated until it is
// assigned again.
FilterExpression::~FilterExpression() = default;
FilterExpression::FilterExpression(FilterExpression&&) noexcept = default;
FilterExpression& FilterExpression::operator=(FilterExpression&&) noexcept = default;

bool FilterExpression::matches(const FieldReader& field) const
{
    return evaluate(*m_root, field);
}

QStringList FilterExpression::fieldNames() const
{
    QStringList names;
    collectFields(*m_root, names);
    return names;
}
