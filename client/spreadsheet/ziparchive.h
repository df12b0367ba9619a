#pragma once

#include "zipentrystream.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <memory>

// A zip archive held in memory (the container of an .xlsx), read from its central directory.
// Nothing in it is trusted: offsets, sizes and counts are checked against the bytes there are,
// and an entry is inflated only as far as its reader's limit.
class ZipArchive
{
public:
    // Throws std::runtime_error with a Turkish text when the bytes are no zip archive.
    explicit ZipArchive(const QByteArray& bytes);

    // The entry's inflated bytes as a stream of at most `limit` bytes; nullptr when there is no
    // such entry. Names are compared without case, as Excel does.
    std::unique_ptr<ZipEntryStream> open(const QString& name, qint64 limit) const;

private:
    struct Entry
    {
        qsizetype dataOffset;
        qsizetype compressedSize;
        ZipEntryStream::Method method;
        quint32 crc;
    };

    QByteArray m_bytes;
    QHash<QString, Entry> m_entries;
};
