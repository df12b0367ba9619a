#pragma once

#include "preparedreport.h"

#include <QFont>
#include <QPointF>
#include <QVector>

class QPainter;

// Draws prepared pages with any painter: the PDF writer, the printer and the preview share it,
// so the three show the same page.
class ReportPainter
{
public:
    // dotsPerMillimetre: the device's resolution; printableOrigin: where the printable area
    // starts on the device, in device pixels.
    ReportPainter(const PreparedReport& report, double dotsPerMillimetre, const QPointF& printableOrigin);

    void paintPage(QPainter& painter, int page) const;
    // Marks one item of the page (the preview's found text).
    void paintHighlight(QPainter& painter, int page, int item) const;

    // The printable area's origin of a device that paints the whole sheet (widgets, images).
    static QPointF sheetOrigin(const PreparedReport& report, double dotsPerMillimetre);

private:
    QRectF toDevice(const QRectF& box) const;
    double penWidth(double points) const;

    const PreparedReport& m_report;
    double m_scale;
    QPointF m_origin;
    mutable QVector<QFont> m_fonts; // per style, for the device being painted
    mutable const QPaintDevice* m_fontDevice = nullptr;
};
