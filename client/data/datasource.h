#pragma once

#include <QObject>
#include <QPointer>

#include "dataset.h"

// Binds one dataset to the grids and editors of the screens; a grid follows the data source when
// it is pointed at another dataset.
class DataSource : public QObject
{
    Q_OBJECT
public:
    DataSource(const QString& name, Dataset* dataset, QObject* parent = nullptr);

    Dataset* dataset() const { return m_dataset; }
    void setDataset(Dataset* dataset);

signals:
    void datasetChanged(Dataset* dataset);

private:
    QPointer<Dataset> m_dataset;
};
