#pragma once

#include "dataset.h"
#include "filtermatcher.h"
#include "gridcolumn.h"

#include <QAbstractTableModel>
#include <QPointer>
#include <functional>
#include <optional>

// The rows of a dataset as a table of the grid's declared columns. Rows can be arranged (filtered
// and sorted by the grid) through a row map from view rows to the dataset's visible rows; the
// dataset's own filter and cursor stay the dataset's business. Edits post through the dataset:
// edit, set the field, post; an error is shown in the default error box and the edit cancelled.
class DatasetModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    // Returns the view order of the dataset's rows, or nothing for all rows in dataset order.
    using RowArranger = std::function<std::optional<QVector<int>>()>;

    explicit DatasetModel(QObject* parent = nullptr);

    void setDataset(Dataset* dataset);
    Dataset* dataset() const { return m_dataset; }

    void setColumns(const QList<GridColumn>& columns);
    const QList<GridColumn>& columns() const { return m_columns; }
    GridColumn& columnAt(int column) { return m_columns[column]; }
    int columnOfKey(const QString& key) const;
    int columnOfField(const QString& field) const;

    void setRowArranger(RowArranger arranger) { m_arranger = std::move(arranger); }
    // Recomputes the row map and resets the views.
    void rearrange();
    bool isArranged() const { return m_rows.has_value(); }

    int datasetRow(int viewRow) const;
    // -1 when the dataset row is not shown.
    int viewRow(int datasetRow) const;

    int fieldColumn(int column) const { return m_fieldColumns.value(column, -1); }
    QVariant value(int viewRow, int column) const;
    QString displayText(int viewRow, int column) const;
    QString datasetDisplayText(int datasetRow, int column) const;
    QString editText(int viewRow, int column) const;
    ValueKind valueKind(int column) const;
    // The dataset's value kind of a field, for filters on fields without a column.
    ValueKind valueKindOfField(const QString& field) const;

    // Writes one value through the dataset; false when the post failed (the error was shown).
    bool postValue(int viewRow, int column, const QVariant& value);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    void setEditingAllowed(bool allowed) { m_editingAllowed = allowed; }
    bool isEditingAllowed() const { return m_editingAllowed; }

signals:
    // The dataset's rows were reset (opened, closed, refiltered) and the model follows.
    void rowsRearranged();
    void datasetRowChanged(int viewRow);
    void datasetCurrentRowChanged(int datasetRow);

private:
    void datasetReset();
    void datasetRowUpdated(int datasetRow);
    void resolveFields();
    QVariant convertForField(int column, const QVariant& value) const;

    QPointer<Dataset> m_dataset;
    QList<GridColumn> m_columns;
    QVector<int> m_fieldColumns;
    mutable QVector<int> m_kinds; // ValueKind per column, -1 unknown
    QList<QMetaObject::Connection> m_links;
    RowArranger m_arranger;
    std::optional<QVector<int>> m_rows;
    mutable std::optional<QVector<int>> m_inverse;
    bool m_editingAllowed = true;
};
