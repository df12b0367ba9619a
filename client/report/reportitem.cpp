/*
 * Declares what a report item shows and how it looks. A factory picks the kind and the source of
 * the content: a fixed text, a field name or a function; the chained setters then change the item
 * in place and return it. Counts and sums are functions that ask the ReportContext when they are
 * called, so they show the totals as they stand at that moment.
 */
#include "reportitem.h"

#include "reportcontext.h"

ReportItem::ReportItem(Kind kind, const QRectF& box) : m_kind(kind), m_box(box) {}

ReportItem ReportItem::text(const QRectF& box, const QString& text)
{
    ReportItem item(Kind::Text, box);
    item.m_text = text;
    return item;
}

ReportItem ReportItem::field(const QRectF& box, const QString& fieldName)
{
    ReportItem item(Kind::Text, box);
    item.m_field = fieldName;
    return item;
}

ReportItem ReportItem::computed(const QRectF& box, Compute compute)
{
    ReportItem item(Kind::Text, box);
    item.m_compute = std::move(compute);
    return item;
}

ReportItem ReportItem::count(const QRectF& box, const QString& bandName)
{
    // The name is captured by value because the function outlives this call.
    return computed(box, [bandName](const ReportContext& context) { return context.count(bandName); });
}

ReportItem ReportItem::sum(const QRectF& box, const QString& bandName, const QString& fieldName)
{
    ReportItem item = computed(box, [bandName, fieldName](const ReportContext& context) {
        return context.sum(bandName, fieldName);
    });
    // The function cannot be asked what it adds up, so band and field are kept beside it;
    // sheetColumnKey() reads the field, and totals exist only for declared sums.
    item.m_sumBand = bandName;
    item.m_sumField = fieldName;
    return item;
}

ReportItem ReportItem::rectangle(const QRectF& box)
{
    ReportItem item(Kind::Rectangle, box);
    // Outlined from the start; noBorder() leaves just the fill.
    item.m_borderStyle = Qt::SolidLine;
    return item;
}

ReportItem ReportItem::line(const QPointF& from, const QPointF& to)
{
    // The box keeps the direction of the line: from (10, 5) to (0, 5) its width is -10.
    // Normalising the box would swap the ends.
    ReportItem item(Kind::Line, QRectF(from, to));
    item.m_borderStyle = Qt::SolidLine;
    return item;
}

ReportItem& ReportItem::name(const QString& name)
{
    m_name = name;
    return *this;
}

ReportItem& ReportItem::font(const QString& family)
{
    m_family = family;
    return *this;
}

ReportItem& ReportItem::points(double size)
{
    m_points = size;
    return *this;
}

ReportItem& ReportItem::pixels(double size)
{
    // Converts from 96 pixels to 72 points per inch: 16 pixels become 12 points.
    m_points = size * 72.0 / 96.0;
    return *this;
}

ReportItem& ReportItem::bold(bool on)
{
    m_bold = on;
    return *this;
}

ReportItem& ReportItem::underline(bool on)
{
    m_underline = on;
    return *this;
}

ReportItem& ReportItem::color(const QColor& color)
{
    m_color = color;
    return *this;
}

ReportItem& ReportItem::align(Qt::Alignment alignment)
{
    // A horizontal alignment alone keeps the text at the top of its box.
    if (!(alignment & Qt::AlignVertical_Mask))
        alignment |= Qt::AlignTop;
    // Likewise a vertical alignment alone starts at the left: AlignVCenter becomes AlignVCenter
    // with AlignLeft.
    if (!(alignment & Qt::AlignHorizontal_Mask))
        alignment |= Qt::AlignLeft;
    m_alignment = alignment;
    return *this;
}

ReportItem& ReportItem::clip(bool on)
{
    m_clip = on;
    return *this;
}

ReportItem& ReportItem::wordWrap(bool on)
{
    m_wrap = on;
    return *this;
}

ReportItem& ReportItem::format(const QString& displayFormat)
{
    m_format = displayFormat;
    return *this;
}

ReportItem& ReportItem::fill(const QColor& color)
{
    m_fill = color;
    // fillColor() prefers the system colour, so one left from an earlier call would hide the new
    // colour.
    m_systemFill.reset();
    return *this;
}

ReportItem& ReportItem::fill(SystemColor color)
{
    // Kept as a role and looked up at each fillColor() call, not fixed here.
    m_systemFill = color;
    m_fill = QColor();
    return *this;
}

ReportItem& ReportItem::noFill()
{
    // Both sources have to be cleared; the invalid colour stands for no fill.
    m_fill = QColor();
    m_systemFill.reset();
    return *this;
}

ReportItem& ReportItem::border(Qt::PenStyle style, double widthPoints)
{
    m_borderStyle = style;
    // In points, unlike the box, which is in millimetres.
    m_borderWidth = widthPoints;
    return *this;
}

ReportItem& ReportItem::noBorder()
{
    // Width and colour are kept; a later border() sets style and width again and reuses the
    // colour.
    m_borderStyle = Qt::NoPen;
    return *this;
}

ReportItem& ReportItem::borderColor(const QColor& color)
{
    m_borderColor = color;
    return *this;
}

ReportItem& ReportItem::width(double points)
{
    // The thickness of the border or line, not the width of the box; it does not switch a border
    // on.
    m_borderWidth = points;
    return *this;
}

ReportItem& ReportItem::hidden()
{
    m_visible = false;
    return *this;
}

ReportItem& ReportItem::sheetColumn(const QString& key)
{
    m_sheetColumn = key;
    return *this;
}

QString ReportItem::sheetColumnKey() const
{
    // An explicit key wins, then the field, then the summed field. A sum over "Tutar" thus shares
    // the key of a field item showing "Tutar", while an item with none of the three gives an empty
    // key.
    if (!m_sheetColumn.isEmpty())
        return m_sheetColumn;
    return m_field.isEmpty() ? m_sumField : m_field;
}

ReportItem& ReportItem::setVisible(bool visible)
{
    // Unlike hidden(), this works both ways, so a hook can show an item that was declared hidden.
    m_visible = visible;
    return *this;
}

QColor ReportItem::fillColor() const
{
    return m_systemFill ? systemColor(*m_systemFill) : m_fill;
}
