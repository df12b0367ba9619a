#pragma once

#include <QStringList>
#include <QVariant>
#include <QVector>

// The rows of one result set, fetched whole (a static cursor): row-major cells.
struct ResultTable
{
    QStringList columns;
    QVector<QVariant> cells;
    int rowCount = 0;
    int rowsAffected = -1;

    const QVariant& at(int row, int column) const { return cells[row * columns.size() + column]; }
};
