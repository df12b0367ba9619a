#pragma once

#include <QElapsedTimer>
#include <QPixmap>
#include <QPointer>
#include <QTimer>
#include <QWidget>

class OnScreenWatch;

// The scrolling announcement strip: one item of simple HTML (bold, italic, colours, fonts as
// rich text knows them) that runs from right to left without end, its copies the spacing apart,
// in Arial 18 pt unless the markup says otherwise, at 50 pixels a second, the pace of the
// advertisement column. The item is rendered once per text. Each step shifts the pixels already
// on the screen and draws only the sliver that comes in at the right edge; steps are whole pixels
// and keep up with the time elapsed, so the motion stays smooth under load. When the window is
// about to draw anyway (the column's step), the strip's step joins that frame rather than making
// one of its own. It stands still while it cannot be seen (window minimised or covered).
class AnnouncementStrip : public QWidget
{
    Q_OBJECT
public:
    explicit AnnouncementStrip(QWidget* parent = nullptr);
    ~AnnouncementStrip() override;

    void setText(const QString& html);
    QString text() const { return m_text; }
    void setSpacing(int pixels);
    int spacing() const { return m_spacing; }
    // Pixels per second.
    void setSpeed(int pixelsPerSecond);
    int speed() const { return m_speed; }
    void setActive(bool active);
    bool isActive() const { return m_active; }
    // Moving: active, with a text, and on the screen.
    bool isMoving() const { return m_frame.isActive(); }

    // Where the first copy of the item starts on the screen, in pixels from the left edge.
    qreal offset() const;
    QSize itemSize() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void render();
    void updateTimer();
    void tick();
    bool advance();
    qreal travelled() const;
    int period() const;
    int tickInterval() const;

    QString m_text;
    QPixmap m_item;
    int m_spacing = 5;
    int m_speed = 50;
    bool m_active = true;
    QTimer m_frame;
    QElapsedTimer m_clock;
    qreal m_travelled = 0; // before the clock last started
    qint64 m_shown = 0;    // whole pixels travelled as the screen shows them
    OnScreenWatch* m_watch;
    QPointer<QWidget> m_window; // whose frames the strip's steps join
    bool m_ownFrame = false;    // the strip stepped on its own tick; the frame is its own
};
