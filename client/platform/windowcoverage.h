#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QWindow>

namespace Platform {

// Whether a top-level window is entirely covered by other windows, so that whatever it draws
// cannot be seen. The X11 window system reports it (without a compositing manager, which keeps
// every window drawn anyway); where nothing reports it, a window never reads as covered.
class WindowCoverage : public QObject
{
    Q_OBJECT
public:
    static WindowCoverage& instance();

    // Starts following the window once it has its native window; repeating it is harmless.
    void follow(QWindow* window);
    bool isCovered(const QWindow* window) const;
    // What the window system reported for the window.
    void setCovered(QWindow* window, bool covered);

signals:
    void coverageChanged(QWindow* window, bool covered);

private:
    WindowCoverage() = default;
    friend class CoverageReports;
    void report(WId nativeWindow, bool covered);

    QHash<WId, QPointer<QWindow>> m_followed;
    QHash<WId, bool> m_covered;
};

} // namespace Platform
