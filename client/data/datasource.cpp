/*
 * Points screens at a dataset and signals a change only when a different one is set.
 */
#include "datasource.h"

#include "dataset.h"

DataSource::DataSource(const QString& name, Dataset* dataset, QObject* parent)
    : QObject(parent), m_dataset(dataset)
{
    setObjectName(name);
}

void DataSource::setDataset(Dataset* dataset)
{
    if (dataset == m_dataset)
        return;
    m_dataset = dataset;
    emit datasetChanged(dataset);
}
