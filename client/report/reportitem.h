#pragma once

#include "systemcolor.h"

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

class ReportContext;

// One thing printed in a band, declared by value as the screens declare grid columns. Positions
// and sizes are in millimetres from the band's top left corner (the band's left edge is the left
// margin of the page):
//
//   ReportItem::text({1, 0.5, 35, 5}, "Evrak Tipi").bold().align(Qt::AlignHCenter),
//   ReportItem::field({190, 0.5, 26, 5}, "HAR_TUTAR_BORC_YEREL").format("%2.2n").align(Qt::AlignRight),
//   ReportItem::count({25, 1, 13, 5}, "Master").bold(),
//   ReportItem::sum({191, 10, 23, 5}, "Master", "BORC").format("%2.2n"),
//   ReportItem::rectangle({0, 0, 277, 6}).name("Frame").fill(SystemColor::ActiveCaption),
//   ReportItem::line({36, 0}, {36, 6}),
//
// Texts are Arial 9 pt, black, left and top aligned, clipped to their box unless declared
// otherwise. Numbers are printed with the data module's display formatter.
class ReportItem
{
public:
    enum class Kind
    {
        Text,
        Rectangle,
        Line
    };
    using Compute = std::function<QVariant(const ReportContext&)>;

    static ReportItem text(const QRectF& box, const QString& text);
    // The field's value in the current row of the band's data source.
    static ReportItem field(const QRectF& box, const QString& fieldName);
    // A value worked out when the band prints (aggregates, dates, page numbers, expressions).
    static ReportItem computed(const QRectF& box, Compute compute);
    // The number of rows the named data band has printed so far.
    static ReportItem count(const QRectF& box, const QString& bandName);
    // The sum of a field over the rows the named data band has printed so far.
    static ReportItem sum(const QRectF& box, const QString& bandName, const QString& fieldName);
    static ReportItem rectangle(const QRectF& box);
    static ReportItem line(const QPointF& from, const QPointF& to);

    ReportItem& name(const QString& name);
    ReportItem& font(const QString& family);
    ReportItem& points(double size);
    // Sizes given in screen pixels of 96 per inch, as layouts measured on screen are.
    ReportItem& pixels(double size);
    ReportItem& bold(bool on = true);
    ReportItem& underline(bool on = true);
    ReportItem& color(const QColor& color);
    ReportItem& align(Qt::Alignment alignment);
    ReportItem& clip(bool on);
    ReportItem& wordWrap(bool on = true);
    // Display format of the number, date or text ("%2.2n", "%2.2m", "#,##0.00", "dd.mm.yyyy").
    ReportItem& format(const QString& displayFormat);
    ReportItem& fill(const QColor& color);
    ReportItem& fill(SystemColor color);
    ReportItem& noFill();
    ReportItem& border(Qt::PenStyle style = Qt::SolidLine, double widthPoints = 1);
    ReportItem& noBorder();
    ReportItem& borderColor(const QColor& color);
    // Line width in points.
    ReportItem& width(double points);
    // A declared item that never prints (a hook may show it).
    ReportItem& hidden();
    // In a spreadsheet the item goes to the column of this key: the name of the field it heads or
    // totals, or a name of its own for a computed value. A field, and a sum of one, has the field's
    // name already; an item without a key goes where it starts on the page.
    ReportItem& sheetColumn(const QString& key);
    ReportItem& setVisible(bool visible);

    Kind kind() const { return m_kind; }
    const QString& itemName() const { return m_name; }
    QRectF box() const { return m_box; }
    QPointF lineFrom() const { return m_box.topLeft(); }
    QPointF lineTo() const { return m_box.bottomRight(); }
    const QString& staticText() const { return m_text; }
    const QString& fieldName() const { return m_field; }
    const Compute& compute() const { return m_compute; }
    // For sum(): the data band and field whose total the preparation keeps.
    const QString& sumBand() const { return m_sumBand; }
    const QString& sumField() const { return m_sumField; }
    const QString& fontFamily() const { return m_family; }
    double pointSize() const { return m_points; }
    bool isBold() const { return m_bold; }
    bool isUnderlined() const { return m_underline; }
    QColor textColor() const { return m_color; }
    Qt::Alignment alignment() const { return m_alignment; }
    bool clips() const { return m_clip; }
    bool wraps() const { return m_wrap; }
    const QString& displayFormat() const { return m_format; }
    // The fill resolved against the current skin; invalid when the item has none.
    QColor fillColor() const;
    Qt::PenStyle borderStyle() const { return m_borderStyle; }
    double borderWidth() const { return m_borderWidth; }
    QColor borderColorValue() const { return m_borderColor; }
    bool isVisible() const { return m_visible; }
    QString sheetColumnKey() const;

private:
    ReportItem(Kind kind, const QRectF& box);

    Kind m_kind;
    QRectF m_box;
    QString m_name;
    QString m_text;
    QString m_field;
    Compute m_compute;
    QString m_sumBand, m_sumField;
    QString m_sheetColumn;
    QString m_family = QStringLiteral("Arial");
    double m_points = 9;
    bool m_bold = false;
    bool m_underline = false;
    QColor m_color = Qt::black;
    Qt::Alignment m_alignment = Qt::AlignLeft | Qt::AlignTop;
    bool m_clip = true;
    bool m_wrap = false;
    QString m_format;
    QColor m_fill;
    std::optional<SystemColor> m_systemFill;
    Qt::PenStyle m_borderStyle = Qt::NoPen;
    double m_borderWidth = 1;
    QColor m_borderColor = Qt::black;
    bool m_visible = true;
};
