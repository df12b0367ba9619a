/*
 * Answers each question by asking the model at that moment and caches nothing. The model is not
 * owned, so it has to outlive the cell.
 */
#include "gridcell.h"

#include "dataset.h"
#include "datasetmodel.h"

int GridCell::datasetRow() const
{
    return m_model->datasetRow(m_viewRow);
}

QString GridCell::columnKey() const
{
    // A column out of range gives a default column, whose key is empty.
    return m_model->columns().value(m_column).keyName();
}

QString GridCell::displayText() const
{
    return m_model->displayText(m_viewRow, m_column);
}

QString GridCell::displayText(const QString& columnKey) const
{
    const int column = m_model->columnOfKey(columnKey);
    return column < 0 ? QString() : m_model->displayText(m_viewRow, column);
}

QVariant GridCell::value(const QString& field) const
{
    // Fields are read by dataset row, so the view row is translated first; the two can differ.
    const Dataset* dataset = m_model->dataset();
    return dataset ? dataset->valueAt(datasetRow(), field) : QVariant();
}
