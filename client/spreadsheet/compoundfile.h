#pragma once

#include <QByteArray>
#include <QString>

// An OLE2 compound document holding one stream, the container of Excel 97-2003 workbooks.
// Written with libgsf, the well-kept GNOME library for structured files.
QByteArray compoundFile(const QString& streamName, const QByteArray& stream);
