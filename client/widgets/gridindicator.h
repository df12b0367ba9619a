#pragma once

#include <QHeaderView>

// The narrow column left of the rows: marks the focused row, lets the user size rows and, on a
// master grid, holds each row's expand button.
class GridIndicator : public QHeaderView
{
    Q_OBJECT
public:
    explicit GridIndicator(QWidget* parent = nullptr);

    void setExpandButtonsVisible(bool visible);
    bool expandButtonsVisible() const { return m_expandButtons; }
    void setExpandedRow(int row);
    QRect expandButtonRect(int row) const;

signals:
    void expandClicked(int row);

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    QSize sizeHint() const override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QRect buttonIn(const QRect& section) const;

    bool m_expandButtons = false;
    int m_expandedRow = -1;
};
