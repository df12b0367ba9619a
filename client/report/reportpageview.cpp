/*
 * Shows one page at a time on a desk margin, with the widget's fixed size following the sheet at
 * the current zoom. The setters only change state and ask for a repaint; paintEvent does the
 * drawing through a ReportPainter. itemRect uses the same scale and origin as that painter, so its
 * rectangle matches what is on the screen. The report is held by pointer and must outlive the
 * widget.
 */
#include "reportpageview.h"

#include "reportpainter.h"

#include <QPainter>

namespace {
// Widget pixels on each side of the sheet, the same at every zoom.
constexpr int Desk = 12;
}

ReportPageView::ReportPageView(const PreparedReport* report, QWidget* parent)
    : QWidget(parent), m_report(report)
{
    setAutoFillBackground(true);
    QPalette desk = palette();
    desk.setColor(QPalette::Window, QColor(128, 128, 128));
    setPalette(desk);
    setZoom(1);
}

double ReportPageView::pixelsPerMillimetre()
{
    return 96 / 25.4;
}

QSize ReportPageView::sheetSize() const
{
    // A4 at zoom 1 is 210 * 96 / 25.4 = 793.7, rounded to 794 pixels wide.
    const QSizeF paper = m_report->pageLayout.fullRect(QPageLayout::Millimeter).size();
    return (paper * scale()).toSize();
}

void ReportPageView::setPage(int page)
{
    // An empty report gives page 0, which painting and itemRect then reject. The highlight is an
    // index into the old page's items, so setHighlight has to come after setPage.
    m_page = qBound(0, page, qMax(0, m_report->pageCount() - 1));
    m_highlight = -1;
    update();
}

void ReportPageView::setZoom(double zoom)
{
    m_zoom = qBound(0.1, zoom, 8.0);
    setFixedSize(sheetSize() + QSize(2 * Desk, 2 * Desk));
    update();
}

void ReportPageView::setHighlight(int item)
{
    m_highlight = item;
    update();
}

QRect ReportPageView::itemRect(int item) const
{
    if (m_page >= m_report->pageCount() || item < 0 || item >= m_report->pages[m_page].items.size())
        return {};
    const QPointF origin = QPointF(Desk, Desk) + ReportPainter::sheetOrigin(*m_report, scale());
    const QRectF box = m_report->pages[m_page].items[item].box;
    return QRectF(origin + box.topLeft() * scale(), box.size() * scale()).toAlignedRect();
}

void ReportPageView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect sheet(QPoint(Desk, Desk), sheetSize());
    painter.fillRect(sheet.translated(3, 3), QColor(60, 60, 60));
    painter.fillRect(sheet, Qt::white);
    if (m_page >= m_report->pageCount())
        return;
    painter.setRenderHint(QPainter::TextAntialiasing);
    const ReportPainter pages(*m_report, scale(),
                              QPointF(Desk, Desk) + ReportPainter::sheetOrigin(*m_report, scale()));
    pages.paintPage(painter, m_page);
    pages.paintHighlight(painter, m_page, m_highlight);
}
