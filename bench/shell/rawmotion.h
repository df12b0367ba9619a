#pragma once

#include <QTimer>
#include <QWidget>

// The least a Qt widget program does for the main window's motion, as the raw baseline of the
// idle benchmark: a window of the screen's size with a strip along the top and a column at the
// right edge, both opaque, both moved one pixel every 20 ms in the same frame by shifting the
// pixels already drawn and filling only the row or column that comes in.
class RawMotion : public QWidget
{
public:
    explicit RawMotion(const QSize& screen);

private:
    QTimer m_timer;
};
