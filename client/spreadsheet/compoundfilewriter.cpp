#include "compoundfilewriter.h"

#include "compoundformat.h"

#include <QIODevice>
#include <QtEndian>
#include <algorithm>
#include <stdexcept>

namespace {

using namespace CompoundFormat;

constexpr qsizetype SectorSize = 512;
constexpr quint32 EntriesPerSector = SectorSize / 4;
// A DIFAT sector lists this many allocation table sectors; its last entry is the next DIFAT sector.
constexpr quint32 FatSectorsPerDifat = EntriesPerSector - 1;
// Version 3 keeps a stream's size in 32 bits.
constexpr quint64 LargestStream = 0xFFFFFFFF;

[[noreturn]] void refuse(const QIODevice& device)
{
    throw std::runtime_error(
        QStringLiteral("Excel dosyası yazılamadı: %1").arg(device.errorString()).toStdString());
}

quint32 sectorsFor(quint64 bytes, quint64 unit)
{
    return quint32((bytes + unit - 1) / unit);
}

void set32(QByteArray& bytes, qsizetype at, quint32 value)
{
    qToLittleEndian<quint32>(value, bytes.data() + at);
}

void set16(QByteArray& bytes, qsizetype at, quint16 value)
{
    qToLittleEndian<quint16>(value, bytes.data() + at);
}

// A table of sector numbers filling whole sectors, free where nothing is set.
QByteArray sectorTable(quint32 sectors)
{
    return QByteArray(qsizetype(sectors) * SectorSize, '\xFF');
}

// Links count sectors from first into one chain in the table.
void chain(QByteArray& table, quint32 first, quint32 count)
{
    for (quint32 i = 0; i < count; ++i)
        set32(table, 4 * qsizetype(first + i), i + 1 < count ? first + i + 1 : EndOfChain);
}

// A directory entry: black in the directory's red-black tree, with no siblings; no class, no
// times (the format allows zeros for both).
void setEntry(QByteArray& directory, int index, const QString& name, quint8 type, quint32 child,
              quint32 start, quint32 size)
{
    const qsizetype at = index * DirectoryEntrySize;
    for (qsizetype i = 0; i < name.size(); ++i)
        set16(directory, at + 2 * i, name[i].unicode());
    set16(directory, at + 64, quint16((name.size() + 1) * 2));
    directory[at + 66] = char(type);
    directory[at + 67] = 1; // black
    set32(directory, at + 68, NoEntry);
    set32(directory, at + 72, NoEntry);
    set32(directory, at + 76, child);
    set32(directory, at + 116, start);
    set32(directory, at + 120, size);
}

} // namespace

CompoundFileWriter::CompoundFileWriter(QIODevice& device, const QString& streamName)
    : m_device(device), m_streamName(streamName), m_origin(device.pos())
{
    if (streamName.isEmpty() || streamName.size() > 31)
        throw std::invalid_argument("a compound document stream name has 1 to 31 characters");
}

void CompoundFileWriter::put(QByteArrayView bytes)
{
    // A device may take part of the bytes (a disk that is filling); the rest is offered again
    // until it refuses.
    while (!bytes.isEmpty()) {
        const qint64 written = m_device.write(bytes.data(), bytes.size());
        if (written <= 0)
            refuse(m_device);
        bytes = bytes.sliced(written);
    }
}

void CompoundFileWriter::write(QByteArrayView bytes)
{
    if (m_finished)
        throw std::logic_error("the compound document is finished");
    if (m_size + quint64(bytes.size()) > LargestStream)
        throw std::runtime_error("Excel dosyası 4 GB sınırını aşıyor; raporu daha kısa bir tarih aralığıyla "
                                 "alınız.");
    m_size += quint64(bytes.size());
    if (!m_inSectors && m_size < MiniStreamCutoff) {
        m_head.append(bytes);
        return;
    }
    if (!m_inSectors)
        startSectors();
    put(bytes);
}

// The stream is long enough for sectors of its own: they follow the header, whose place is kept
// until the tables behind the stream are known.
void CompoundFileWriter::startSectors()
{
    if (m_device.isSequential())
        throw std::logic_error("a compound document is written to a device that can seek");
    m_inSectors = true;
    put(QByteArray(SectorSize, '\0'));
    put(m_head);
    m_head = QByteArray();
}

void CompoundFileWriter::finish()
{
    if (m_finished)
        throw std::logic_error("the compound document is finished");
    m_finished = true;
    if (m_inSectors)
        finishInSectors();
    else
        finishInMiniStream();
}

// Sectors: 0 the allocation table, 1 the directory, 2 the mini stream's table, 3... the mini
// stream (the root entry's stream) in 64-byte mini sectors. An empty stream needs neither.
void CompoundFileWriter::finishInMiniStream()
{
    const quint32 miniSectors = sectorsFor(m_size, MiniSectorSize);
    const quint32 miniStreamSectors = sectorsFor(quint64(miniSectors) * MiniSectorSize, SectorSize);
    const bool hasMiniStream = miniSectors > 0;

    QByteArray fat = sectorTable(1);
    set32(fat, 0, FatSector);
    set32(fat, 4, EndOfChain);
    if (hasMiniStream) {
        set32(fat, 8, EndOfChain);
        chain(fat, 3, miniStreamSectors);
    }
    Layout layout;
    layout.directory = 1;
    layout.firstMiniFat = hasMiniStream ? 2 : EndOfChain;
    put(header(layout));
    put(fat);
    put(directory(hasMiniStream ? 3 : EndOfChain, miniSectors * quint32(MiniSectorSize),
                  hasMiniStream ? 0 : EndOfChain));
    if (!hasMiniStream)
        return;
    QByteArray miniFat = sectorTable(1);
    chain(miniFat, 0, miniSectors);
    put(miniFat);
    m_head.resize(qsizetype(miniStreamSectors) * SectorSize, '\0');
    put(m_head);
}

// Sectors: the stream's, then the allocation table's, the DIFAT's and the directory's.
void CompoundFileWriter::finishInSectors()
{
    const quint32 streamSectors = sectorsFor(m_size, SectorSize);
    const qsizetype tail = qsizetype(quint64(streamSectors) * SectorSize - m_size);
    if (tail > 0)
        put(QByteArray(tail, '\0'));

    // The table covers every sector, its own and the DIFAT's among them: grow it until it does.
    quint32 fatSectors = 1;
    quint32 difatSectors = 0;
    for (;;) {
        difatSectors = fatSectors > quint32(HeaderDifatEntries)
                           ? sectorsFor(fatSectors - HeaderDifatEntries, FatSectorsPerDifat)
                           : 0;
        const quint64 sectors = quint64(streamSectors) + fatSectors + difatSectors + 1;
        const quint32 needed = sectorsFor(sectors, EntriesPerSector);
        if (needed <= fatSectors)
            break;
        fatSectors = needed;
    }
    const quint32 firstFat = streamSectors;
    const quint32 firstDifat = firstFat + fatSectors;
    const quint32 directorySector = firstDifat + difatSectors;

    QByteArray fat = sectorTable(fatSectors);
    chain(fat, 0, streamSectors);
    for (quint32 i = 0; i < fatSectors; ++i)
        set32(fat, 4 * qsizetype(firstFat + i), FatSector);
    for (quint32 i = 0; i < difatSectors; ++i)
        set32(fat, 4 * qsizetype(firstDifat + i), DifatSector);
    set32(fat, 4 * qsizetype(directorySector), EndOfChain);
    put(fat);

    // The allocation table sectors past the header's, 127 to a DIFAT sector, each sector ending
    // with the next one's number.
    QByteArray difat = sectorTable(difatSectors);
    for (quint32 i = HeaderDifatEntries; i < fatSectors; ++i) {
        const quint32 listed = i - HeaderDifatEntries;
        set32(difat,
              4 * qsizetype(listed / FatSectorsPerDifat * EntriesPerSector + listed % FatSectorsPerDifat),
              firstFat + i);
    }
    for (quint32 i = 0; i < difatSectors; ++i)
        set32(difat, 4 * qsizetype(i * EntriesPerSector + FatSectorsPerDifat),
              i + 1 < difatSectors ? firstDifat + i + 1 : EndOfChain);
    put(difat);
    put(directory(EndOfChain, 0, 0));

    const qint64 end = m_device.pos();
    if (!m_device.seek(m_origin))
        refuse(m_device);
    Layout layout;
    layout.firstFat = firstFat;
    layout.fatSectors = fatSectors;
    layout.directory = directorySector;
    layout.firstDifat = difatSectors > 0 ? firstDifat : EndOfChain;
    layout.difatSectors = difatSectors;
    put(header(layout));
    m_device.seek(end);
}

QByteArray CompoundFileWriter::header(const Layout& layout) const
{
    QByteArray bytes(SectorSize, '\0');
    std::copy_n(Magic, MagicSize, bytes.data());
    set16(bytes, 24, 0x003E); // minor version
    set16(bytes, 26, 0x0003); // version 3: 512-byte sectors
    set16(bytes, 28, 0xFFFE); // little-endian
    set16(bytes, 30, 9);      // sectors of 2^9 bytes
    set16(bytes, 32, 6);      // mini sectors of 2^6 bytes
    set32(bytes, 44, layout.fatSectors);
    set32(bytes, 48, layout.directory);
    set32(bytes, 56, MiniStreamCutoff);
    set32(bytes, 60, layout.firstMiniFat);
    set32(bytes, 64, layout.firstMiniFat == EndOfChain ? 0 : 1);
    set32(bytes, 68, layout.firstDifat);
    set32(bytes, 72, layout.difatSectors);
    // The first allocation table sectors; the table's sectors follow one another.
    for (quint32 i = 0; i < quint32(HeaderDifatEntries); ++i)
        set32(bytes, 76 + 4 * i, i < layout.fatSectors ? layout.firstFat + i : FreeSector);
    return bytes;
}

// The root entry with the stream as its only child, and two free entries filling the sector.
QByteArray CompoundFileWriter::directory(quint32 rootStart, quint32 rootSize, quint32 streamStart) const
{
    QByteArray bytes(SectorSize, '\0');
    setEntry(bytes, 0, QStringLiteral("Root Entry"), 5, 1, rootStart, rootSize);
    setEntry(bytes, 1, m_streamName, 2, NoEntry, streamStart, quint32(m_size));
    for (int free = 2; free < 4; ++free) {
        const qsizetype at = free * DirectoryEntrySize;
        set32(bytes, at + 68, NoEntry);
        set32(bytes, at + 72, NoEntry);
        set32(bytes, at + 76, NoEntry);
    }
    return bytes;
}
