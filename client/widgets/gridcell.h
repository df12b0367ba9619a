#pragma once

#include <QColor>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

class DatasetModel;

// One data cell as the painting hook sees it: where it is and what its row holds.
class GridCell
{
public:
    GridCell(const DatasetModel* model, int viewRow, int column)
        : m_model(model), m_viewRow(viewRow), m_column(column)
    {
    }

    int viewRow() const { return m_viewRow; }
    int datasetRow() const;
    int column() const { return m_column; }
    QString columnKey() const;
    // The text the cell shows.
    QString displayText() const;
    // The text another column (by key) shows in the same row.
    QString displayText(const QString& columnKey) const;
    // Any field of the row, also one without a column.
    QVariant value(const QString& field) const;

private:
    const DatasetModel* m_model;
    int m_viewRow;
    int m_column;
};

// Colours a painting hook gives a cell; an invalid colour keeps the grid's own.
struct CellStyle
{
    QColor background;
    QColor text;
    // When false, a selected row keeps the selection colours.
    bool appliesToSelectedRows = true;
};

using CellStyleHook = std::function<std::optional<CellStyle>(const GridCell& cell)>;
