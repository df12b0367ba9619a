/*
 * Paints the summary texts given to setTexts, keyed by logical column, at positions read from the
 * grid's header during the paint itself. No geometry is stored, so after a column is sized, moved
 * or scrolled the repaint connected in the constructor is enough. A text that needs more room than
 * its column has first spreads over neighbours without a summary and is elided if it still does
 * not fit.
 */
#include "gridfooter.h"

#include "datasetmodel.h"
#include "gridheader.h"
#include "gridview.h"

#include <QPainter>
#include <QScrollBar>

GridFooter::GridFooter(GridView* view, QWidget* parent) : QWidget(parent), m_view(view)
{
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button);
    const auto repaint = [this] { update(); };
    connect(view->gridHeader(), &QHeaderView::sectionResized, this, repaint);
    connect(view->gridHeader(), &QHeaderView::sectionMoved, this, repaint);
    connect(view->horizontalScrollBar(), &QScrollBar::valueChanged, this, repaint);
}

void GridFooter::setTexts(const QHash<int, QString>& textByColumn)
{
    m_texts = textByColumn;
    update();
}

QSize GridFooter::sizeHint() const
{
    return QSize(100, fontMetrics().height() + 10);
}

void GridFooter::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawLine(0, 0, width(), 0);
    const QWidget* viewport = m_view->viewport();
    // The viewport's left edge is mapped into the footer's parent and then into the footer, so
    // that header positions line up with the cells above. mapTo needs the footer's parent to be an
    // ancestor of the viewport.
    const int origin = viewport->mapTo(parentWidget(), QPoint(0, 0)).x() - x();
    painter.setClipRect(QRect(origin, 0, viewport->width(), height()));
    const GridHeader* header = m_view->gridHeader();
    const DatasetModel* model = m_view->gridModel();
    for (auto it = m_texts.cbegin(); it != m_texts.cend(); ++it) {
        const int column = it.key();
        if (column >= header->count() || header->isSectionHidden(column))
            continue;
        QRect cell(origin + header->sectionViewportPosition(column), 2, header->sectionSize(column),
                   height() - 4);
        // A summary wider than its column ("Toplam Tutar : 1234,50 TL" under a narrow column) takes
        // the room of neighbouring columns that show no summary, first to the left, then to the right.
        const int needed = fontMetrics().horizontalAdvance(it.value()) + 10;
        // The walk follows the visual order, because the user can move columns. For example, a
        // need of 120 in a column of 50 takes free neighbours of 40 and 40 on the left, reaches
        // 130 and leaves the right side alone.
        for (int visual = header->visualIndex(column) - 1; cell.width() < needed && visual >= 0; --visual) {
            const int neighbour = header->logicalIndex(visual);
            if (header->isSectionHidden(neighbour))
                continue;
            // A neighbour with an entry in m_texts ends the walk, even if that entry is an empty
            // text.
            if (m_texts.contains(neighbour))
                break;
            cell.setLeft(cell.left() - header->sectionSize(neighbour));
        }
        for (int visual = header->visualIndex(column) + 1; cell.width() < needed && visual < header->count();
             ++visual) {
            const int neighbour = header->logicalIndex(visual);
            if (header->isSectionHidden(neighbour))
                continue;
            if (m_texts.contains(neighbour))
                break;
            cell.setRight(cell.right() + header->sectionSize(neighbour));
        }
        painter.setPen(palette().color(QPalette::Mid));
        painter.drawRect(cell.adjusted(1, 0, -2, -1));
        painter.setPen(palette().color(QPalette::ButtonText));
        const Qt::Alignment align = (model && column < model->columns().size()
                                         ? model->columns()[column].alignment() & Qt::AlignHorizontal_Mask
                                         : Qt::AlignLeft) |
                                    Qt::AlignVCenter;
        const QRect area = cell.adjusted(4, 0, -5, 0);
        painter.drawText(area, int(align),
                         fontMetrics().elidedText(it.value(), Qt::ElideRight, area.width()));
    }
}
