/*
 * Shares styles among prepared items and renders the items' text. Items refer to a style by its
 * index, so styles are only appended and an index stays valid for the report's life.
 */
#include "preparedreport.h"

#include "displayformat.h"

#include <QStringList>

int PreparedReport::styleIndex(const PreparedStyle& style)
{
    // A report declares a few dozen looks at most; the last one found is usually the next one asked.
    for (int i = int(m_styles.size()) - 1; i >= 0; --i)
        if (m_styles[i] == style)
            return i;
    m_styles.append(style);
    return int(m_styles.size()) - 1;
}

QSizeF PreparedReport::printableSize() const
{
    return pageLayout.paintRect(QPageLayout::Millimeter).size();
}

QString PreparedReport::text(const PreparedItem& item) const
{
    // The style index must come from styleIndex() of this same report.
    if (item.isDate)
        return DisplayFormat::formatValue(m_styles[item.style].displayFormat, item.moment);
    if (!item.isNumber)
        return item.text;
    // Whole numbers are held as double too; converting back gives the formatter an integer variant
    // instead of a floating one.
    const QVariant number = item.isInteger ? QVariant(qint64(item.number)) : QVariant(item.number);
    return DisplayFormat::formatValue(m_styles[item.style].displayFormat, number);
}

QStringList PreparedReport::texts() const
{
    // Numbers and dates count although their text field is empty, so a number 0 is listed while a
    // blank text is not.
    QStringList all;
    for (const PreparedPage& page : pages)
        for (const PreparedItem& item : page.items)
            if (item.kind == ReportItem::Kind::Text && (item.isNumber || item.isDate || !item.text.isEmpty()))
                all.append(text(item));
    return all;
}
