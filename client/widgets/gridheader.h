#pragma once

#include <QHeaderView>
#include <QSet>

// The column headers of a data grid: captions, the sort mark and a filter button at the right
// edge of every section (always shown when switched on; drawn pressed while the column filters).
class GridHeader : public QHeaderView
{
    Q_OBJECT
public:
    explicit GridHeader(QWidget* parent = nullptr);

    void setFilterButtonsVisible(bool visible);
    bool filterButtonsVisible() const { return m_filterButtons; }
    void setFilteredSections(const QSet<int>& sections);
    QRect filterButtonRect(int logicalIndex) const;

signals:
    void filterButtonClicked(int logicalIndex);

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    QSize sectionSizeFromContents(int logicalIndex) const override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QRect buttonRectIn(const QRect& section) const;
    int buttonAt(const QPoint& pos) const;

    bool m_filterButtons = false;
    QSet<int> m_filtered;
    int m_pressedButton = -1;
};
