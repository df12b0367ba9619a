#pragma once

#include <QObject>
#include <QPointer>

class QWidget;
class QWindow;

// Follows whether a widget can be seen on the screen: it is shown, and its window is neither
// minimised, nor unmapped, nor entirely covered by other windows. Moving controls pause while
// it cannot be seen, so that a program left minimised or behind other work all day costs
// nothing.
class OnScreenWatch : public QObject
{
    Q_OBJECT
public:
    explicit OnScreenWatch(QWidget* widget);

    bool isOnScreen() const { return m_onScreen; }

signals:
    void onScreenChanged(bool onScreen);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void followWindow();
    void reevaluate();
    bool seesOnScreen() const;

    QWidget* m_widget;
    QPointer<QWidget> m_window;
    QPointer<QWindow> m_handle;
    bool m_onScreen = false;
};
