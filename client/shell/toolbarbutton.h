#pragma once

#include <QAbstractButton>

// A flat toolbar command: picture above a word-wrapped caption, never focused.
class ToolbarButton : public QAbstractButton
{
    Q_OBJECT
public:
    ToolbarButton(const QString& caption, const QIcon& icon, const QSize& size, QWidget* parent = nullptr);

    QSize sizeHint() const override { return m_size; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QSize m_size;
    bool m_hovered = false;
};
