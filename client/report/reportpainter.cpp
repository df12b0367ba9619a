#include "reportpainter.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <algorithm>

namespace {

// Text sits this far inside its box, as on the screen layouts the reports were measured from
// (2 and 1 pixels of 96 per inch).
constexpr double GapX = 2 * 25.4 / 96;
constexpr double GapY = 1 * 25.4 / 96;
// A line that does not fit its box is drawn at most this much narrower.
constexpr double NarrowestText = 0.7;

} // namespace

ReportPainter::ReportPainter(const PreparedReport& report, double dotsPerMillimetre,
                             const QPointF& printableOrigin)
    : m_report(report), m_scale(dotsPerMillimetre), m_origin(printableOrigin)
{
}

QPointF ReportPainter::sheetOrigin(const PreparedReport& report, double dotsPerMillimetre)
{
    const QMarginsF margins = report.pageLayout.margins(QPageLayout::Millimeter);
    return QPointF(margins.left(), margins.top()) * dotsPerMillimetre;
}

QRectF ReportPainter::toDevice(const QRectF& box) const
{
    return QRectF(m_origin + box.topLeft() * m_scale, box.size() * m_scale);
}

// One point at 600 dots per inch is 25.4 / 72 * 600 / 25.4 = 8.33 device pixels.
double ReportPainter::penWidth(double points) const
{
    return points * 25.4 / 72 * m_scale;
}

void ReportPainter::paintPage(QPainter& painter, int page) const
{
    QPaintDevice* device = painter.device();
    if (m_fontDevice != device || m_fonts.size() != m_report.styleCount()) {
        // A font's point size is resolved with the device's logical resolution; scale it so the
        // text has its size in millimetres at this painter's resolution.
        const double toDevice = m_scale * 25.4 / device->logicalDpiY();
        m_fonts.clear();
        for (int i = 0; i < m_report.styleCount(); ++i) {
            const PreparedStyle& style = m_report.style(i);
            QFont font(style.fontFamily);
            font.setPointSizeF(style.pointSize * toDevice);
            font.setBold(style.bold);
            font.setUnderline(style.underline);
            m_fonts.append(font);
        }
        m_fontDevice = device;
    }

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    int currentFont = -1;
    for (const PreparedItem& item : m_report.pages[page].items) {
        const PreparedStyle& style = m_report.style(item.style);
        const QRectF box = toDevice(item.box);
        switch (item.kind) {
        case ReportItem::Kind::Rectangle: {
            if (style.fill.isValid())
                painter.fillRect(box, style.fill);
            if (style.borderStyle != Qt::NoPen) {
                painter.setPen(QPen(style.borderColor, penWidth(style.borderWidth), style.borderStyle));
                painter.setBrush(Qt::NoBrush);
                painter.drawRect(box);
            }
            break;
        }
        case ReportItem::Kind::Line:
            painter.setPen(QPen(style.borderColor, penWidth(style.borderWidth), style.borderStyle));
            painter.drawLine(box.topLeft(), box.bottomRight());
            break;
        case ReportItem::Kind::Text: {
            if (style.fill.isValid())
                painter.fillRect(box, style.fill);
            const QString text = m_report.text(item);
            if (text.isEmpty())
                break;
            if (currentFont != item.style) {
                painter.setFont(m_fonts[item.style]);
                currentFont = item.style;
            }
            painter.setPen(style.textColor);
            int flags = int(style.alignment);
            flags |= style.wrap ? Qt::TextWordWrap : Qt::TextSingleLine;
            if (!style.clip)
                flags |= Qt::TextDontClip;
            const QRectF inner =
                box.adjusted(GapX * m_scale, GapY * m_scale, -GapX * m_scale, -GapY * m_scale);
            const double needed =
                style.wrap || !style.clip ? 0 : QFontMetricsF(painter.font(), device).horizontalAdvance(text);
            if (needed > inner.width() && inner.width() > 0) {
                // A line wider than its box (an amount of more digits than its column was
                // measured for) is drawn narrower rather than cut: a cut amount reads as
                // another amount. Below the narrowest readable width it is clipped as before.
                const double narrowing = std::max(inner.width() / needed, NarrowestText);
                painter.save();
                painter.translate(inner.left(), 0);
                painter.scale(narrowing, 1);
                painter.drawText(QRectF(0, inner.top(), inner.width() / narrowing, inner.height()), flags,
                                 text);
                painter.restore();
                break;
            }
            // Qt clips a text to its box by itself, and only when the text does not fit.
            painter.drawText(inner, flags, text);
            break;
        }
        }
    }
    painter.restore();
}

void ReportPainter::paintHighlight(QPainter& painter, int page, int item) const
{
    // An item of -1, the view's value for no highlight, ends here.
    if (page < 0 || page >= m_report.pageCount() || item < 0 || item >= m_report.pages[page].items.size())
        return;
    painter.save();
    // The outline is 2 device units wide at every zoom, and the translucent brush leaves the text
    // underneath readable.
    painter.setPen(QPen(QColor(255, 140, 0), 2));
    painter.setBrush(QColor(255, 230, 0, 90));
    painter.drawRect(toDevice(m_report.pages[page].items[item].box));
    painter.restore();
}
