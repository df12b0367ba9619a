/*
 * Paints a flat button from its caption, icon and palette; the enter and leave events keep the
 * hover flag that paintEvent reads, and each requests a repaint.
 */
#include "toolbarbutton.h"

#include <QPainter>

ToolbarButton::ToolbarButton(const QString& caption, const QIcon& icon, const QSize& size, QWidget* parent)
    : QAbstractButton(parent), m_size(size)
{
    setText(caption);
    setIcon(icon);
    setIconSize(QSize(26, 26));
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(size);
    setCursor(Qt::PointingHandCursor);
}

void ToolbarButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (isDown() || m_hovered) {
        QColor fill = palette().color(QPalette::Highlight);
        // Pressed wins over hovered, with twice the opacity (70 against 35 of 255).
        fill.setAlpha(isDown() ? 70 : 35);
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawRoundedRect(rect().adjusted(1, 1, -1, -1), 3, 3);
    }
    const QRect iconRect((width() - iconSize().width()) / 2, 2, iconSize().width(), iconSize().height());
    icon().paint(&p, iconRect);
    p.setPen(palette().color(QPalette::ButtonText));
    // QRect::bottom() is the last row inside: a 26-pixel icon at y 2 ends at 27, so the caption
    // starts at 29 and reaches the lower edge.
    const QRect textRect(1, iconRect.bottom() + 2, width() - 2, height() - iconRect.bottom() - 2);
    p.drawText(textRect, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, text());
}

void ToolbarButton::enterEvent(QEnterEvent*)
{
    m_hovered = true;
    update();
}

void ToolbarButton::leaveEvent(QEvent*)
{
    m_hovered = false;
    update();
}
