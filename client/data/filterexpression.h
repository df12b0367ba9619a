#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

// A dataset's local filter, such as FISNO='B2B-12-0003' (quotes doubled inside the literal):
// comparisons of a field with a text, number or NULL, joined by AND, OR and NOT with brackets.
// Text compares case-insensitively; a trailing '*' in a text literal matches any ending.
class FilterExpression
{
public:
    using FieldReader = std::function<QVariant(const QString& field)>;

    // Throws DatabaseError on a malformed expression.
    explicit FilterExpression(const QString& text);
    ~FilterExpression();
    FilterExpression(FilterExpression&&) noexcept;
    FilterExpression& operator=(FilterExpression&&) noexcept;

    bool matches(const FieldReader& field) const;
    QStringList fieldNames() const;

    struct Node;

private:
    std::unique_ptr<Node> m_root;
};
