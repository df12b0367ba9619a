#include "onscreenwatch.h"

#include "windowcoverage.h"

#include <QEvent>
#include <QWidget>
#include <QWindow>

OnScreenWatch::OnScreenWatch(QWidget* widget) : QObject(widget), m_widget(widget)
{
    m_widget->installEventFilter(this);
    connect(&Platform::WindowCoverage::instance(), &Platform::WindowCoverage::coverageChanged, this,
            [this](QWindow* window) {
                if (window == m_handle)
                    reevaluate();
            });
    followWindow();
    m_onScreen = seesOnScreen();
}

// What the widget and its window say now; every change of it comes with an event or a coverage
// report that the watch follows, so the moving controls ask the kept answer at every step.
bool OnScreenWatch::seesOnScreen() const
{
    const QWidget* window = m_widget->window();
    const QWindow* handle = window->windowHandle();
    return m_widget->isVisible() && !window->isMinimized() && handle && handle->isExposed() &&
           !Platform::WindowCoverage::instance().isCovered(handle);
}

// The widget's window and its native window, which exist for good only once the window shows
// (and change when the widget moves to another window).
void OnScreenWatch::followWindow()
{
    QWidget* window = m_widget->window();
    if (window != m_window) {
        if (m_window && m_window != m_widget)
            m_window->removeEventFilter(this);
        m_window = window;
        if (m_window != m_widget)
            m_window->installEventFilter(this);
    }
    QWindow* handle = window->windowHandle();
    if (handle != m_handle) {
        if (m_handle)
            m_handle->removeEventFilter(this);
        m_handle = handle;
        if (m_handle)
            m_handle->installEventFilter(this);
    }
    Platform::WindowCoverage::instance().follow(m_handle);
}

bool OnScreenWatch::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::ParentChange:
    case QEvent::WinIdChange:
        followWindow();
        reevaluate();
        break;
    case QEvent::Expose:
        // The native window exists now; on X11 it can only be followed from here on.
        if (watched == m_handle)
            Platform::WindowCoverage::instance().follow(m_handle);
        reevaluate();
        break;
    case QEvent::Hide:
    case QEvent::WindowStateChange:
        reevaluate();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void OnScreenWatch::reevaluate()
{
    const bool onScreen = seesOnScreen();
    if (onScreen == m_onScreen)
        return;
    m_onScreen = onScreen;
    emit onScreenChanged(onScreen);
}
