#pragma once

#include <QByteArray>
#include <QString>

// An OLE2 compound document holding one stream that is at hand in memory, as CompoundFileWriter
// writes it.
QByteArray compoundFile(const QString& streamName, const QByteArray& stream);
