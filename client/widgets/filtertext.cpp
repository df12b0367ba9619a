/*
 * Builds the text by walking the filter tree depth first. describe starts at the root, a group
 * joins the texts of its children with one shared word, and a condition writes its caption, its
 * operator and then its operands through valueText. The root is told apart from nested groups
 * because only a nested one may need brackets to keep its meaning within the parent.
 */
#include "filtertext.h"

#include "displayformat.h"

namespace {

QString describeNode(const FilterNode& node, const std::function<QString(const QString&)>& captionOf,
                     bool nested)
{
    if (!node.isGroup) {
        QString text = captionOf(node.field) + u' ' + GridTexts::text(FilterOperators::text(node.op));
        // The count decides the layout: one operand follows the operator, two are joined by the
        // word for "and", a negative count stands for a list of any length, and zero leaves the
        // operator as the last word.
        const int count = FilterOperators::valueCount(node.op);
        if (count == 1) {
            text += u' ' + FilterText::valueText(node, 0);
        } else if (count == 2) {
            text += u' ' + FilterText::valueText(node, 0) + u' ' + GridTexts::text(GridText::WordAnd) + u' ' +
                    FilterText::valueText(node, 1);
        } else if (count < 0) {
            QStringList items;
            for (int i = 0; i < node.values.size(); ++i)
                items << FilterText::valueText(node, i);
            text += QStringLiteral(" (") + items.join(QStringLiteral(", ")) + u')';
        }
        return text;
    }
    QStringList parts;
    for (const FilterNode& child : node.children)
        if (!child.isEmpty())
            parts << describeNode(child, captionOf, true);
    // Without this exit a negated group with nothing to say would read as "not ()".
    if (parts.isEmpty())
        return QString();
    const bool any = node.groupKind == FilterGroupKind::Or || node.groupKind == FilterGroupKind::NotOr;
    const QString joiner = u' ' + GridTexts::text(any ? GridText::WordOr : GridText::WordAnd) + u' ';
    QString text = parts.join(joiner);
    const bool negated =
        node.groupKind == FilterGroupKind::NotAnd || node.groupKind == FilterGroupKind::NotOr;
    if (negated)
        return GridTexts::text(GridText::WordNot) + QStringLiteral(" (") + text + u')';
    // A single part needs no brackets, so a nested group of one condition reads like the condition
    // itself.
    if (nested && parts.size() > 1)
        return u'(' + text + u')';
    return text;
}

} // namespace

namespace FilterText {

QString valueText(const FilterNode& condition, int index)
{
    // An index past the end gives an invalid variant, so an operand not yet filled in reads as
    // blank.
    const QVariant value = condition.values.value(index);
    if (!value.isValid() || value.isNull() ||
        (value.typeId() == QMetaType::QString && value.toString().isEmpty()))
        return GridTexts::text(GridText::BlankValue);
    const QString shown = condition.valueTexts.value(index);
    const QString text = shown.isEmpty() ? DisplayFormat::formatValue(QString(), value) : shown;
    // Quotes follow the stored type, not the look: the string 5 shows as '5', the number 5 without
    // quotes.
    if (value.typeId() == QMetaType::QString)
        return u'\'' + text + u'\'';
    return text;
}

QString describe(const FilterNode& filter, const std::function<QString(const QString&)>& captionOf)
{
    return describeNode(filter, captionOf, false);
}

} // namespace FilterText
