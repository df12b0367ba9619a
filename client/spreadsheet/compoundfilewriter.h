#pragma once

#include "compoundformat.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

class QIODevice;

// Writes an OLE2 compound document holding one stream (the container of an Excel 97-2003
// workbook) to a device while the stream's bytes come, so that a stream of tens of megabytes is
// never held in memory: version 3 with 512-byte sectors, the stream's sectors one after the
// other, then the allocation table, the DIFAT sectors it needs past the 109 entries of the
// header, and the directory. The header, which points to all of them, is written last, so the
// device must allow going back to where the document began (a file or a buffer).
//
// A stream shorter than 4096 bytes goes into the mini stream, as readers expect of such a
// stream; until the stream is that long its bytes wait in memory.
//
// Every write the device refuses throws std::runtime_error with a Turkish text; the device then
// holds no valid document, and the caller discards it.
class CompoundFileWriter
{
public:
    // streamName has at most 31 characters.
    CompoundFileWriter(QIODevice& device, const QString& streamName);
    CompoundFileWriter(const CompoundFileWriter&) = delete;
    CompoundFileWriter& operator=(const CompoundFileWriter&) = delete;

    // Appends to the stream.
    void write(QByteArrayView bytes);
    // Writes the tables, the directory and the header; nothing may be written after.
    void finish();

private:
    // Where the tables are, as the header tells a reader.
    struct Layout
    {
        quint32 firstFat = 0;
        quint32 fatSectors = 1;
        quint32 directory = 0;
        quint32 firstMiniFat = CompoundFormat::EndOfChain;
        quint32 firstDifat = CompoundFormat::EndOfChain;
        quint32 difatSectors = 0;
    };

    void put(QByteArrayView bytes);
    void startSectors();
    void finishInMiniStream();
    void finishInSectors();
    QByteArray header(const Layout& layout) const;
    QByteArray directory(quint32 rootStart, quint32 rootSize, quint32 streamStart) const;

    QIODevice& m_device;
    QString m_streamName;
    qint64 m_origin;
    quint64 m_size = 0;
    // The stream's first bytes, while it may still go into the mini stream.
    QByteArray m_head;
    bool m_inSectors = false;
    bool m_finished = false;
};
