/*
 * Runs CompoundFileWriter over an in-memory buffer; finish() has to come before the return, as it
 * writes the header and tables.
 */
#include "compoundfile.h"

#include "compoundfilewriter.h"

#include <QBuffer>

QByteArray compoundFile(const QString& streamName, const QByteArray& stream)
{
    QByteArray file;
    QBuffer buffer(&file);
    buffer.open(QIODevice::WriteOnly);
    CompoundFileWriter writer(buffer, streamName);
    writer.write(stream);
    writer.finish();
    return file;
}
