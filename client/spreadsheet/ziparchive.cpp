#include "ziparchive.h"

#include "readrefusal.h"

#include <QtEndian>

namespace {

// An .xlsx holds a few dozen parts; thousands are no workbook.
constexpr int MaximumEntries = 10000;
constexpr qsizetype EndRecordSize = 22;
constexpr qsizetype CentralHeaderSize = 46;
constexpr qsizetype LocalHeaderSize = 30;

class Bytes
{
public:
    explicit Bytes(const QByteArray& bytes) : m_bytes(bytes) {}
    bool holds(qsizetype offset, qsizetype length) const
    {
        return offset >= 0 && length >= 0 && offset <= m_bytes.size() && length <= m_bytes.size() - offset;
    }
    quint16 u16(qsizetype offset) const
    {
        check(offset, 2);
        return qFromLittleEndian<quint16>(m_bytes.constData() + offset);
    }
    quint32 u32(qsizetype offset) const
    {
        check(offset, 4);
        return qFromLittleEndian<quint32>(m_bytes.constData() + offset);
    }
    void check(qsizetype offset, qsizetype length) const
    {
        if (!holds(offset, length))
            ReadRefusal::refuseDamaged();
    }

private:
    const QByteArray& m_bytes;
};

} // namespace

ZipArchive::ZipArchive(const QByteArray& bytes) : m_bytes(bytes)
{
    const Bytes b(m_bytes);
    // The end record is the last thing in the archive, followed only by a comment of up to 64 KB.
    qsizetype end = -1;
    for (qsizetype at = m_bytes.size() - EndRecordSize;
         at >= 0 && at >= m_bytes.size() - EndRecordSize - 65535; --at)
        if (b.u32(at) == 0x06054B50) {
            end = at;
            break;
        }
    if (end < 0)
        ReadRefusal::refuseDamaged();
    const int count = b.u16(end + 10);
    qsizetype at = b.u32(end + 16);
    if (count > MaximumEntries)
        ReadRefusal::refuseDamaged();
    for (int i = 0; i < count; ++i) {
        if (b.u32(at) != 0x02014B50)
            ReadRefusal::refuseDamaged();
        const quint16 flags = b.u16(at + 8);
        const quint16 method = b.u16(at + 10);
        const quint32 crc = b.u32(at + 16);
        const qsizetype compressed = b.u32(at + 20);
        const qsizetype nameLength = b.u16(at + 28);
        const qsizetype extraLength = b.u16(at + 30);
        const qsizetype commentLength = b.u16(at + 32);
        const qsizetype local = b.u32(at + 42);
        b.check(at + CentralHeaderSize, nameLength);
        const QString name =
            QString::fromUtf8(m_bytes.constData() + at + CentralHeaderSize, nameLength).toLower();
        at += CentralHeaderSize + nameLength + extraLength + commentLength;

        // The data follows the local header, whose name and extra field may differ in length
        // from the central directory's.
        if (b.u32(local) != 0x04034B50)
            ReadRefusal::refuseDamaged();
        const qsizetype data = local + LocalHeaderSize + b.u16(local + 26) + b.u16(local + 28);
        b.check(data, compressed);
        // Encrypted entries and methods other than stored and deflated are no workbook of Excel's.
        if ((flags & 1) || (method != 0 && method != 8))
            ReadRefusal::refuseDamaged();
        m_entries.insert(
            name, {data, compressed,
                   method == 0 ? ZipEntryStream::Method::Stored : ZipEntryStream::Method::Deflated, crc});
    }
}

std::unique_ptr<ZipEntryStream> ZipArchive::open(const QString& name, qint64 limit) const
{
    const auto entry = m_entries.constFind(name.toLower());
    if (entry == m_entries.cend())
        return nullptr;
    return std::make_unique<ZipEntryStream>(m_bytes.constData() + entry->dataOffset, entry->compressedSize,
                                            entry->method, entry->crc, limit);
}
