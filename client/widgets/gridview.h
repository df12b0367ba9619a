#pragma once

#include "gridcell.h"

#include <QPointer>
#include <QTableView>

class DatasetModel;
class GridDelegate;
class GridHeader;
class GridIndicator;

// The rows area of a data grid. Rows that grow to fit their text are measured lazily: only the
// rows about to be painted are measured, and each once until its data or the column widths
// change, so a grid over 100,000 rows opens as fast as one with fixed rows. Also here: the empty
// text, hints for clipped cells, incremental search by typing, Enter and Tab to the next cell,
// the pointing hand over button cells and the detail grid of an expanded master row.
class GridView : public QTableView
{
    Q_OBJECT
public:
    explicit GridView(QWidget* parent = nullptr);

    void setModel(QAbstractItemModel* model) override;
    DatasetModel* gridModel() const;
    GridHeader* gridHeader() const { return m_header; }
    GridIndicator* indicator() const { return m_indicator; }
    GridDelegate* gridDelegate() const { return m_delegate; }

    void setAutoRowHeight(bool enabled);
    bool autoRowHeight() const { return m_autoRowHeight; }
    // The height of every row when rows do not grow, and the least height when they do.
    void setMinimumRowHeight(int pixels);
    int minimumRowHeight() const;
    void setRowSizingAllowed(bool allowed);
    bool rowSizingAllowed() const { return m_rowSizing; }
    // Rows measured since the rows were last reset (for checking that sizing stays lazy).
    int measuredRowCount() const { return m_measuredCount; }

    void setEmptyText(const QString& text);
    QString emptyText() const;
    void setCellHintsEnabled(bool enabled) { m_hints = enabled; }
    bool cellHintsEnabled() const { return m_hints; }
    void setCellStyleHook(CellStyleHook hook);
    std::optional<CellStyle> cellStyle(int viewRow, int column) const;

    void setIncrementalSearchEnabled(bool enabled);
    bool incrementalSearchEnabled() const { return m_searchEnabled; }
    // The column searched by typing; -1 for the focused column.
    void setIncrementalSearchColumn(int column) { m_searchColumn = column; }
    int searchColumn() const;
    QString searchText() const { return m_search; }
    // Finds the text from the focused row on (wrapping); false leaves the position and the text.
    bool searchFor(const QString& text);
    void clearSearch();

    void setAlwaysShowEditor(bool always);

    // Master/detail: the widget shown under the expanded row.
    void setDetailWidget(QWidget* widget);
    QWidget* detailWidget() const { return m_detail; }
    void setDetailHeight(int pixels);
    int detailHeight() const { return m_detailHeight; }
    void setExpandedRow(int viewRow);
    int expandedRow() const { return m_expandedRow; }
    // The part of a cell that shows its value (an expanded row's detail lies below it).
    QRect contentRect(const QModelIndex& index, const QRect& cellRect) const;

    void moveToNextCell();

signals:
    void enterPressed();
    void buttonClicked(int viewRow, int column);
    void expandToggleRequested(int viewRow);
    void cellContextMenuRequested(const QPoint& globalPos, int viewRow, int column);

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void updateGeometries() override;
    void resizeEvent(QResizeEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    void ensureVisibleRowHeights();
    int measureRow(int row) const;
    void resetRowHeights();
    void invalidateRows(int first, int last);
    void layoutDetail();
    bool isCurrentCellEditable() const;
    bool rowMatches(int row, int column, const QString& upperText) const;
    void setRowSize(int row, int height);

    GridHeader* m_header;
    GridIndicator* m_indicator;
    GridDelegate* m_delegate;
    bool m_autoRowHeight = false;
    int m_minimumRowHeight = -1;
    bool m_rowSizing = false;
    bool m_resizingRows = false;
    QVector<int> m_heights; // measured height per view row, -1 not yet measured
    int m_measuredCount = 0;
    QString m_emptyText;
    bool m_emptyTextSet = false;
    bool m_hints = true;
    CellStyleHook m_styleHook;
    bool m_searchEnabled = false;
    int m_searchColumn = -1;
    QString m_search;
    bool m_searching = false;
    QPointer<QWidget> m_detail;
    int m_detailHeight = 180;
    int m_expandedRow = -1;
};
