#pragma once

#include "columnchooser.h"
#include "dataset.h" // before datasource.h, which needs the whole Dataset class
#include "datasource.h"
#include "filterdropdown.h"
#include "filternode.h"
#include "gridarrangement.h"
#include "gridcell.h"
#include "gridcolumn.h"

#include <QMenu>
#include <QPointer>
#include <QWidget>

class DatasetModel;
class GridFilterPanel;
class GridFooter;
class GridView;
class GroupByBox;
class QScrollBar;

// The data grid every screen uses: the rows of a dataset (or of a data source, following it to
// whichever dataset it names) under declared columns, with column filters, the filter builder,
// footer summaries, incremental search, the column chooser, rows that grow to fit their text,
// per-cell colours, hints, a context menu per screen and an optional detail level.
//
//   grid->setColumns({GridColumn::text("KODU", "Ürün Kodu").width(198),
//                     GridColumn::textEditor("MIKTAR", "Miktar").width(149),
//                     GridColumn::number("TUTAR", "Tutar").summary(SummaryKind::Sum, "Toplam Tutar : #.00
//                     TL"), GridColumn::checkBox("ONAY", "Onay?").width(83)});
//   grid->setDataset(tdm->BasketGet);
//   grid->setIncrementalSearchColumn("KODU");
//
// Editors post through the dataset when they commit: a check box at the click, a text cell when
// it is left or on Enter. Errors of the dataset are shown in the default error box.
class DataGrid : public QWidget
{
    Q_OBJECT
public:
    explicit DataGrid(QWidget* parent = nullptr);
    ~DataGrid() override;

    // Columns.
    void setColumns(const QList<GridColumn>& columns);
    const QList<GridColumn>& columns() const;
    int columnIndex(const QString& key) const;
    void setColumnVisible(const QString& key, bool visible);
    bool isColumnVisible(const QString& key) const;
    void setColumnCaption(const QString& key, const QString& caption);
    int columnWidth(const QString& key) const;
    // Columns share the grid's width in the proportion of their widths.
    void setColumnsFillWidth(bool fill);
    // Sizes the shown columns to their captions and contents (then to the width when they fill it).
    void fitColumnsToContent();

    // Rows.
    void setDataset(Dataset* dataset);
    void setDataSource(DataSource* source);
    Dataset* dataset() const;
    int rowCount() const;
    // The dataset row shown in a grid row, and the grid row of the dataset's current row.
    int datasetRow(int gridRow) const;
    int currentGridRow() const;
    QString cellText(int gridRow, const QString& key) const;

    // Options; each screen sets what it needs.
    void setEditingAllowed(bool allowed);
    void setAlwaysShowEditor(bool always);
    void setFilterButtonsVisible(bool visible);
    void setIncrementalSearchEnabled(bool enabled);
    // Typing searches this column (and enables searching); an empty key searches the focused column.
    void setIncrementalSearchColumn(const QString& key);
    void setGroupByBoxVisible(bool visible);
    bool isGroupByBoxVisible() const;
    void setAutoRowHeight(bool enabled);
    void setRowHeight(int pixels);
    void setRowSizingAllowed(bool allowed);
    void setCellHintsEnabled(bool enabled);
    void setContentFont(const QFont& font);
    void setHeaderFont(const QFont& font);

    // The text of an empty grid: "<No data to display>" in the grid texts unless a screen sets its own.
    void setEmptyText(const QString& text);
    QString emptyText() const;

    // Footer summaries (also declared per column).
    void setFooterVisible(bool visible);
    void setSummary(const QString& key, SummaryKind kind, const QString& displayFormat = QString());
    QString summaryText(const QString& key) const;

    // Colours per cell, asked at every painting of a cell.
    void setCellStyleHook(CellStyleHook hook);

    // The menu of a right click on a data cell; the row under the pointer is focused first.
    void setCellContextMenu(QMenu* menu);
    QMenu* cellContextMenu() const { return m_cellMenu; }

    // Filters: one tree for the whole grid; each column's drop-down or custom filter is one child.
    void setFilter(const FilterNode& filter);
    FilterNode filter() const { return m_arrangement.filter(); }
    void clearFilter();
    void setFilterActive(bool active);
    bool isFilterActive() const { return m_arrangement.isFilterActive(); }
    FilterNode columnFilter(const QString& key) const;
    void setColumnFilter(const QString& key, const FilterNode& filter);
    QString filterText() const;
    // The drop-down of a column's filter button; the open one until it closes.
    FilterDropDown* showFilterDropDown(const QString& key);
    FilterDropDown* filterDropDown() const { return m_dropDown; }
    void showCustomFilterDialog(const QString& key);
    void showFilterBuilder();
    void showColumnChooser();
    ColumnChooser* columnChooser() const { return m_chooser; }

    // Sorting by a column (a header click); an empty key unsorts.
    void sortByColumn(const QString& key, Qt::SortOrder order);

    // Master/detail: the detail grid shows the lines of the expanded row. Its dataset must follow
    // this grid's dataset (a dataset master link), so only the focused row can be expanded.
    void setDetailGrid(DataGrid* detail);
    DataGrid* detailGrid() const { return m_detail; }
    void setDetailHeight(int pixels);
    void expandRow(int gridRow);
    void collapseRow();
    int expandedRow() const;

    GridView* view() const { return m_view; }
    GridFooter* footer() const { return m_footer; }
    GridFilterPanel* filterPanel() const { return m_filterPanel; }
    GroupByBox* groupByBox() const { return m_groupBox; }
    DatasetModel* model() const { return m_model; }

signals:
    void cellDoubleClicked(int datasetRow, const QString& key);
    void buttonClicked(const QString& key, int datasetRow);
    void enterPressed();
    void filterChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ValueKind valueKindOfField(const QString& field) const;
    QVector<int> rowsPassing(const FilterNode& filter) const;
    void filterRearranged();
    void refreshSummaries();
    void refreshFilterDisplay();
    void followDatasetRow(int datasetRow);
    void gridRowChanged(int gridRow);
    void chooseDropDownEntry(int column, int entry);
    void showHeaderMenu(const QPoint& pos);
    void headerClicked(int column);
    void fitToWidth();
    void applyColumnLayout();
    QString captionOfField(const QString& field) const;
    void setupCornerButton();

    GroupByBox* m_groupBox;
    GridView* m_view;
    DatasetModel* m_model;
    GridFooter* m_footer;
    QScrollBar* m_horizontalBar;
    GridFilterPanel* m_filterPanel;
    QPointer<DataSource> m_dataSource;
    QMetaObject::Connection m_dataSourceLink;
    GridArrangement m_arrangement;
    // The column whose header shows the sort indicator.
    int m_sortColumn = -1;
    bool m_fillWidth = false;
    bool m_fitting = false;
    QVector<int> m_designWidths;
    QPointer<QMenu> m_cellMenu;
    QPointer<FilterDropDown> m_dropDown;
    QPointer<ColumnChooser> m_chooser;
    QPointer<DataGrid> m_detail;
    QPointer<DataGrid> m_master;
    bool m_syncing = false;
    bool m_footerVisible = true;
};
