/*
 * Turns a dataset's row signals into calls of a display callback, passing an empty blob when there
 * is no readable row or field.
 */
#include "picturefieldlink.h"

#include "dataset.h"

PictureFieldLink::PictureFieldLink(Dataset* dataset, const QString& field,
                                   std::function<void(const QByteArray&)> show, QObject* parent)
    : QObject(parent), m_dataset(dataset), m_field(field), m_show(std::move(show))
{
    connect(dataset, &Dataset::currentRowChanged, this, &PictureFieldLink::refresh);
    connect(dataset, &Dataset::rowsReset, this, &PictureFieldLink::refresh);
    connect(dataset, &Dataset::rowChanged, this, &PictureFieldLink::refresh);
    // The callback already runs during construction, so it must be callable and whatever it
    // captures must be ready.
    refresh();
}

void PictureFieldLink::refresh()
{
    QByteArray blob;
    if (m_dataset && m_dataset->isOpen() && !m_dataset->isEmpty() && m_dataset->hasField(m_field))
        blob = m_dataset->valueAt(m_dataset->currentRow(), m_field).toByteArray();
    m_show(blob);
}
