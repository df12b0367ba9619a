#include "zipentrystream.h"

#include "readrefusal.h"

#include <zlib.h>

namespace {

// The piece handed over at a time: small enough to stay out of the way, large enough that the
// XML reader is not called per byte.
constexpr qsizetype PieceSize = 64 * 1024;

} // namespace

ZipEntryStream::ZipEntryStream(const char* data, qsizetype size, Method method, quint32 crc, qint64 limit)
    : m_data(data), m_size(size), m_method(method), m_crc(crc), m_limit(limit),
      m_runningCrc(crc32(0, nullptr, 0))
{
    if (m_method == Method::Deflated) {
        m_zlib = std::make_unique<z_stream_s>();
        // Zip entries are raw deflate data, without zlib's header and trailer.
        if (inflateInit2(m_zlib.get(), -MAX_WBITS) != Z_OK) {
            m_zlib.reset();
            ReadRefusal::refuse(ReadRefusal::outOfMemory());
        }
        m_zlib->next_in = reinterpret_cast<Bytef*>(const_cast<char*>(m_data));
        // A zip entry of a file under the reader's size limit fits in uInt.
        m_zlib->avail_in = uInt(m_size);
    }
}

ZipEntryStream::~ZipEntryStream()
{
    if (m_zlib)
        inflateEnd(m_zlib.get());
}

qsizetype ZipEntryStream::consumed() const
{
    return m_method == Method::Stored ? m_storedAt : m_size - qsizetype(m_zlib->avail_in);
}

QByteArray ZipEntryStream::next()
{
    if (m_ended)
        return QByteArray();
    QByteArray piece;
    if (m_method == Method::Stored) {
        const qsizetype length = qMin(PieceSize, m_size - m_storedAt);
        piece = QByteArray(m_data + m_storedAt, length);
        m_storedAt += length;
        if (m_storedAt == m_size)
            m_ended = true;
    } else {
        piece.resize(PieceSize);
        m_zlib->next_out = reinterpret_cast<Bytef*>(piece.data());
        m_zlib->avail_out = uInt(PieceSize);
        // Inflating may consume input without output (block headers): go on until there is some.
        while (m_zlib->avail_out == uInt(PieceSize) && !m_ended) {
            const int result = inflate(m_zlib.get(), Z_NO_FLUSH);
            if (result == Z_MEM_ERROR)
                ReadRefusal::refuse(ReadRefusal::outOfMemory());
            // Bad data, or the input ends before the deflate data does: the entry is cut.
            if (result != Z_OK && result != Z_STREAM_END)
                ReadRefusal::refuseDamaged();
            m_ended = result == Z_STREAM_END;
        }
        piece.resize(PieceSize - qsizetype(m_zlib->avail_out));
    }
    m_produced += piece.size();
    if (m_produced > m_limit)
        ReadRefusal::refuse(ReadRefusal::tooMuchText());
    m_runningCrc = crc32(m_runningCrc, reinterpret_cast<const Bytef*>(piece.constData()), uInt(piece.size()));
    if (m_ended)
        finish();
    return piece;
}

void ZipEntryStream::finish()
{
    if (m_runningCrc != m_crc)
        ReadRefusal::refuseDamaged();
}
