#pragma once

#include <QByteArray>
#include <memory>

struct z_stream_s;

// One entry of a zip archive held in memory, inflated piece by piece as it is read, so that a
// small entry that inflates to gigabytes is refused at the limit instead of being held. The end
// is checked against the entry's CRC-32: a cut or altered entry is refused as damaged.
class ZipEntryStream
{
public:
    enum class Method
    {
        Stored,
        Deflated
    };

    // `data` is the entry's compressed bytes inside the archive, which outlives the stream.
    ZipEntryStream(const char* data, qsizetype size, Method method, quint32 crc, qint64 limit);
    ~ZipEntryStream();

    // The next inflated piece; empty at the end of the entry. Throws std::runtime_error with a
    // Turkish text when the entry is damaged or inflates past the limit.
    QByteArray next();
    // Compressed bytes consumed so far, out of size().
    qsizetype consumed() const;
    qsizetype size() const { return m_size; }

private:
    void finish();

    const char* m_data;
    qsizetype m_size;
    Method m_method;
    quint32 m_crc;
    qint64 m_limit;
    qint64 m_produced = 0;
    qsizetype m_storedAt = 0;
    quint32 m_runningCrc = 0;
    bool m_ended = false;
    std::unique_ptr<z_stream_s> m_zlib;
};
