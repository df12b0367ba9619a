#pragma once

#include "datagrid.h"
#include "gridview.h"

#include <QTest>

// Finding and clicking the cells of a data grid as the dealer sees them.

// The first grid row whose cell in the column shows the text; -1 when none does.
inline int gridRow(DataGrid* grid, const QString& key, const QString& value)
{
    for (int row = 0; row < grid->rowCount(); ++row)
        if (grid->cellText(row, key) == value)
            return row;
    return -1;
}

// The centre of a cell in the coordinates of the grid's viewport.
inline QPoint cellCentre(DataGrid* grid, int row, const QString& key)
{
    GridView* view = grid->view();
    return view->visualRect(view->model()->index(row, grid->columnIndex(key))).center();
}

// A double click as a mouse gives it: a press on the cell first.
inline void doubleClickCell(DataGrid* grid, int row, const QString& key)
{
    QWidget* viewport = grid->view()->viewport();
    QTest::mousePress(viewport, Qt::LeftButton, {}, cellCentre(grid, row, key));
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, cellCentre(grid, row, key));
}
