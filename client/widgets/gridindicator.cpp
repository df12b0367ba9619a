/*
 * Draws the strip left of the rows and reports clicks on its expand buttons. With the buttons
 * switched on, a row shows a minus if it is m_expandedRow and a plus otherwise; with them off, a
 * triangle marks the view's current row instead. A click just emits expandClicked: the sign
 * changes when setExpandedRow is called in return.
 */
#include "gridindicator.h"

#include <QAbstractItemView>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionHeader>

GridIndicator::GridIndicator(QWidget* parent) : QHeaderView(Qt::Vertical, parent)
{
    setSectionsClickable(false);
    setHighlightSections(false);
}

void GridIndicator::setExpandButtonsVisible(bool visible)
{
    m_expandButtons = visible;
    // sizeHint depends on this flag, 20 pixels with buttons and 14 without, so the layout has to
    // ask again.
    updateGeometry();
    viewport()->update();
}

void GridIndicator::setExpandedRow(int row)
{
    m_expandedRow = row;
    viewport()->update();
}

QSize GridIndicator::sizeHint() const
{
    QSize size = QHeaderView::sizeHint();
    size.setWidth(m_expandButtons ? 20 : 14);
    return size;
}

QRect GridIndicator::buttonIn(const QRect& section) const
{
    // Centres the button in the top part of the row, so it stays beside the cells when a detail
    // makes the row tall. With a minimum section size of 18, a row of 200 counts as 26 and the
    // button starts at (26 - 11) / 2 = 7; very low rows use 2.
    const int top = section.top() + qMax(2, (qMin(section.height(), minimumSectionSize() + 8) - 11) / 2);
    return QRect(section.center().x() - 5, top, 11, 11);
}

QRect GridIndicator::expandButtonRect(int row) const
{
    if (!m_expandButtons || row < 0 || row >= count())
        return QRect();
    return buttonIn(QRect(0, sectionViewportPosition(row), width(), sectionSize(row)));
}

void GridIndicator::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    QStyleOptionHeader option;
    initStyleOption(&option);
    option.rect = rect;
    option.section = logicalIndex;
    painter->save();
    style()->drawControl(QStyle::CE_HeaderSection, &option, painter, this);

    const auto* view = qobject_cast<const QAbstractItemView*>(parentWidget());
    const bool current = view && view->currentIndex().row() == logicalIndex;
    if (m_expandButtons) {
        const QRect button = buttonIn(rect);
        painter->setPen(palette().color(QPalette::Dark));
        painter->setBrush(palette().color(QPalette::Base));
        painter->drawRect(button.adjusted(0, 0, -1, -1));
        painter->setPen(palette().color(QPalette::Text));
        const QPoint c = button.center();
        painter->drawLine(c.x() - 3, c.y(), c.x() + 3, c.y());
        if (logicalIndex != m_expandedRow)
            painter->drawLine(c.x(), c.y() - 3, c.x(), c.y() + 3);
    } else if (current) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(palette().color(QPalette::Text));
        // At most 22 pixels of the row count, so in a row 200 high the triangle sits at 11, near
        // the first line of text.
        const int y = rect.top() + qMin(rect.height(), 22) / 2;
        const QPolygon mark(
            {QPoint(rect.left() + 4, y - 4), QPoint(rect.left() + 8, y), QPoint(rect.left() + 4, y + 4)});
        painter->drawPolygon(mark);
    }
    painter->restore();
}

void GridIndicator::mousePressEvent(QMouseEvent* event)
{
    if (m_expandButtons && event->button() == Qt::LeftButton) {
        const int row = logicalIndexAt(event->position().toPoint());
        if (row >= 0 && expandButtonRect(row).contains(event->position().toPoint())) {
            emit expandClicked(row);
            event->accept();
            return;
        }
    }
    // Presses beside the button go to the base class, which handles the sizing of rows.
    QHeaderView::mousePressEvent(event);
}
