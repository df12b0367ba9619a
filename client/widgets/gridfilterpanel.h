#pragma once

#include <QWidget>

class QCheckBox;
class QLabel;
class QPushButton;
class QToolButton;

// The filter box under a filtered grid: the filter as text, a box to switch it off and on, a
// button that clears it and "Customize..." for the filter builder.
class GridFilterPanel : public QWidget
{
    Q_OBJECT
public:
    explicit GridFilterPanel(QWidget* parent = nullptr);

    void setFilterText(const QString& text);
    QString filterText() const;
    void setFilterActive(bool active);
    QPushButton* customizeButton() const { return m_customize; }
    QCheckBox* activeBox() const { return m_active; }
    QToolButton* clearButton() const { return m_clear; }

signals:
    void clearRequested();
    void activeToggled(bool active);
    void customizeRequested();

private:
    void retranslate();

    QToolButton* m_clear;
    QCheckBox* m_active;
    QLabel* m_text;
    QPushButton* m_customize;
};
