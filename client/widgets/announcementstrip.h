#pragma once

#include <QElapsedTimer>
#include <QPixmap>
#include <QTimer>
#include <QWidget>

// The scrolling announcement strip: one item of simple HTML (bold, italic, colours, fonts as
// rich text knows them) that runs from right to left without end, its copies the spacing apart,
// in Arial 18 pt unless the markup says otherwise. The item is rendered once per text; every
// frame only moves it, by the time elapsed, so the motion stays smooth under load.
class AnnouncementStrip : public QWidget
{
    Q_OBJECT
public:
    explicit AnnouncementStrip(QWidget* parent = nullptr);

    void setText(const QString& html);
    QString text() const { return m_text; }
    void setSpacing(int pixels);
    int spacing() const { return m_spacing; }
    // Pixels per second.
    void setSpeed(int pixelsPerSecond);
    int speed() const { return m_speed; }
    void setActive(bool active);
    bool isActive() const { return m_active; }

    // Where the first copy of the item starts, in pixels from the left edge.
    qreal offset() const;
    QSize itemSize() const { return m_item.isNull() ? QSize() : m_item.deviceIndependentSize().toSize(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void render();
    void updateTimer();

    QString m_text;
    QPixmap m_item;
    int m_spacing = 5;
    int m_speed = 60;
    bool m_active = true;
    QTimer m_frame;
    QElapsedTimer m_clock;
    qreal m_travelled = 0; // before the clock last started
};
