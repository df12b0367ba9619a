#pragma once

#include "preparedreport.h"

#include <QWidget>

// One page of a prepared report on the screen, as paper on a grey desk, at a zoom factor.
class ReportPageView : public QWidget
{
    Q_OBJECT
public:
    explicit ReportPageView(const PreparedReport* report, QWidget* parent = nullptr);

    void setPage(int page);
    int page() const { return m_page; }
    void setZoom(double zoom);
    double zoom() const { return m_zoom; }
    // Outlines one item of the page (the found text); -1 for none.
    void setHighlight(int item);
    // The item's box on the widget.
    QRect itemRect(int item) const;
    // Screen pixels per millimetre at zoom 1.
    static double pixelsPerMillimetre();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double scale() const { return m_zoom * pixelsPerMillimetre(); }
    QSize sheetSize() const;

    const PreparedReport* m_report;
    int m_page = 0;
    double m_zoom = 1;
    int m_highlight = -1;
};
