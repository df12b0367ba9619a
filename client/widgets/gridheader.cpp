/*
 * Adds a filter button to the sections of a horizontal header, in both painting and mouse
 * handling. paintSection draws background, caption, sort arrow and button as separate steps so
 * that they keep clear of each other, and buttonRectIn supplies the same rectangle to painting and
 * hit testing. A press on a button is kept in m_pressedButton and withheld from the base class
 * until the release decides whether filterButtonClicked is emitted.
 */
#include "gridheader.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionHeader>

namespace {
const int buttonWidth = 14;
}

GridHeader::GridHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent)
{
    setSectionsClickable(true);
    setHighlightSections(false);
    setDefaultAlignment(Qt::AlignCenter);
    setTextElideMode(Qt::ElideRight);
}

void GridHeader::setFilterButtonsVisible(bool visible)
{
    m_filterButtons = visible;
    viewport()->update();
}

void GridHeader::setFilteredSections(const QSet<int>& sections)
{
    m_filtered = sections;
    viewport()->update();
}

QRect GridHeader::buttonRectIn(const QRect& section) const
{
    // QRect::right() is the last pixel inside, so a section from 100 with width 80 ends at 179;
    // its button covers 164 to 177 and leaves two pixels free at the edge.
    return QRect(section.right() - buttonWidth - 1, section.top() + 2, buttonWidth, section.height() - 4);
}

QRect GridHeader::filterButtonRect(int logicalIndex) const
{
    // The null rectangle contains no point, so buttonAt finds no button here.
    if (!m_filterButtons || isSectionHidden(logicalIndex))
        return QRect();
    const QRect section(sectionViewportPosition(logicalIndex), 0, sectionSize(logicalIndex), height());
    return buttonRectIn(section);
}

int GridHeader::buttonAt(const QPoint& pos) const
{
    if (!m_filterButtons)
        return -1;
    const int logical = logicalIndexAt(pos);
    if (logical < 0 || !filterButtonRect(logical).contains(pos))
        return -1;
    return logical;
}

void GridHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    if (!rect.isValid())
        return;
    QStyleOptionHeader option;
    initStyleOption(&option);
    initStyleOptionForIndex(&option, logicalIndex);
    option.rect = rect;
    const bool sorted = option.sortIndicator != QStyleOptionHeader::None;

    painter->save();
    style()->drawControl(QStyle::CE_HeaderSection, &option, painter, this);

    QRect labelRect = style()->subElementRect(QStyle::SE_HeaderLabel, &option, this);
    // With the section ending at 179 the caption stops at 162, just before the button at 164. A
    // sorted column gives up ten more pixels: the caption then stops at 152 and the arrow takes
    // 154 to 161.
    if (m_filterButtons)
        labelRect.setRight(qMin(labelRect.right(), rect.right() - buttonWidth - 3));
    if (sorted)
        labelRect.setRight(labelRect.right() - 10);
    QStyleOptionHeader label = option;
    label.rect = labelRect;
    // The label is drawn as if unsorted, because the arrow is painted separately below.
    label.sortIndicator = QStyleOptionHeader::None;
    style()->drawControl(QStyle::CE_HeaderLabel, &label, painter, this);

    if (sorted) {
        QStyleOptionHeader arrow = option;
        arrow.rect = QRect(labelRect.right() + 2, rect.center().y() - 3, 8, 7);
        style()->drawPrimitive(QStyle::PE_IndicatorHeaderArrow, &arrow, painter, this);
    }

    // A section of 20 pixels or less is painted without the button.
    if (m_filterButtons && rect.width() > buttonWidth + 6) {
        const QRect button = buttonRectIn(rect);
        const bool active = m_filtered.contains(logicalIndex);
        if (active || m_pressedButton == logicalIndex) {
            painter->setPen(palette().color(QPalette::Mid));
            painter->setBrush(palette().color(active ? QPalette::Highlight : QPalette::Button));
            painter->drawRect(button.adjusted(0, 0, -1, -1));
        }
        QStyleOption arrow;
        arrow.initFrom(this);
        arrow.rect = QRect(button.center().x() - 4, button.center().y() - 3, 9, 7);
        if (active)
            arrow.palette.setColor(QPalette::ButtonText, palette().color(QPalette::HighlightedText));
        style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &arrow, painter, this);
    }
    painter->restore();
}

QSize GridHeader::sectionSizeFromContents(int logicalIndex) const
{
    QSize size = QHeaderView::sectionSizeFromContents(logicalIndex);
    if (m_filterButtons)
        size.rwidth() += buttonWidth + 4;
    return size;
}

void GridHeader::mousePressEvent(QMouseEvent* event)
{
    const int button = event->button() == Qt::LeftButton ? buttonAt(event->position().toPoint()) : -1;
    if (button >= 0) {
        m_pressedButton = button;
        viewport()->update();
        event->accept();
        // The base class does not see this press, so it starts no sorting, moving or resizing of
        // the section.
        return;
    }
    QHeaderView::mousePressEvent(event);
}

void GridHeader::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_pressedButton >= 0) {
        const int pressed = m_pressedButton;
        // Cleared before the signal, so a slot that opens a popup with its own event loop finds
        // the header already released. Letting go outside the pressed button cancels the click.
        m_pressedButton = -1;
        viewport()->update();
        if (buttonAt(event->position().toPoint()) == pressed)
            emit filterButtonClicked(pressed);
        event->accept();
        return;
    }
    QHeaderView::mouseReleaseEvent(event);
}
