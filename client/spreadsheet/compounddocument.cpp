/*
 * Opens a compound document in one pass and then serves its streams by name. The constructor's
 * steps build on each other: the header and DIFAT sectors locate the allocation table, that table
 * links the directory's sectors, and the directory's root entry leads to the mini stream. After
 * that the tables stay unchanged, and stream() only looks up an entry, follows its chain and
 * copies the bytes. chain() turns a start sector into a list of sector numbers, and sectors()
 * turns such a list into bytes.
 */
#include "compounddocument.h"

#include "compoundformat.h"
#include "readrefusal.h"

#include <QtEndian>

namespace {

using namespace CompoundFormat;

quint32 u32(const char* at)
{
    return qFromLittleEndian<quint32>(at);
}

} // namespace

CompoundDocument::CompoundDocument(const QByteArray& bytes) : m_bytes(bytes)
{
    if (m_bytes.size() < 512 || !m_bytes.startsWith(QByteArrayView(Magic, MagicSize)))
        ReadRefusal::refuseDamaged();
    const char* header = m_bytes.constData();
    const quint16 sectorShift = qFromLittleEndian<quint16>(header + 30);
    // The shift is the sector size as a power of two: 9 gives 512 bytes, 12 gives 4096.
    if (sectorShift != 9 && sectorShift != 12)
        ReadRefusal::refuseDamaged();
    m_sectorSize = qsizetype(1) << sectorShift;
    // The header fills the first sector; a last sector cut short still counts (Excel pads it,
    // other writers may not).
    m_sectorCount = quint32(qMax<qsizetype>(0, (m_bytes.size() - 1) / m_sectorSize));
    const quint32 fatSectors = u32(header + 44);
    const quint32 firstDirectory = u32(header + 48);
    m_miniCutoff = u32(header + 56);
    const quint32 firstMiniFat = u32(header + 60);
    const quint32 miniFatSectors = u32(header + 64);
    quint32 difat = u32(header + 68);
    const quint32 difatSectors = u32(header + 72);
    // The header's counts can't exceed the sectors in the file; fatSectors also limits how long
    // the list below can grow.
    if (fatSectors > m_sectorCount || difatSectors > m_sectorCount || miniFatSectors > m_sectorCount)
        ReadRefusal::refuseDamaged();

    // The sectors of the allocation table: 109 in the header, the rest in a chain of DIFAT sectors.
    QVector<quint32> fatSectorList;
    for (int i = 0; i < HeaderDifatEntries && quint32(fatSectorList.size()) < fatSectors; ++i)
        fatSectorList << u32(header + 76 + 4 * i);
    // The last of a DIFAT sector's numbers links to the next DIFAT sector, so a 512-byte sector
    // lists 127 table sectors, not 128.
    const qsizetype perDifat = m_sectorSize / 4 - 1;
    // Counting the visited sectors against the header's count also ends a DIFAT chain that loops
    // back on itself.
    for (quint32 visited = 0; quint32(fatSectorList.size()) < fatSectors; ++visited) {
        if (visited >= difatSectors || difat >= m_sectorCount)
            ReadRefusal::refuseDamaged();
        // Through sectors(): the file's last sector may be cut short.
        const QByteArray sector = sectors({difat});
        for (qsizetype i = 0; i < perDifat && quint32(fatSectorList.size()) < fatSectors; ++i)
            fatSectorList << u32(sector.constData() + 4 * i);
        difat = u32(sector.constData() + 4 * perDifat);
    }
    const QByteArray fat = sectors(fatSectorList);
    // Entries past the sectors there are would only point outside the file.
    const qsizetype entries = qMin<qsizetype>(fat.size() / 4, m_sectorCount);
    m_fat.resize(entries);
    for (qsizetype i = 0; i < entries; ++i)
        m_fat[i] = u32(fat.constData() + 4 * i);

    const QByteArray directory = sectors(chain(firstDirectory, m_fat, m_sectorCount));
    bool rootSeen = false;
    for (qsizetype at = 0; at + DirectoryEntrySize <= directory.size(); at += DirectoryEntrySize) {
        const char* entry = directory.constData() + at;
        const quint16 nameBytes = qFromLittleEndian<quint16>(entry + 64);
        const quint8 type = quint8(entry[66]);
        if (type != 1 && type != 2 && type != 5)
            continue;
        // The stored length is in bytes and includes the closing null: 18 bytes make 8 characters.
        // A length of 0 would give -1 and is raised to 0; 31 is the most the 64-byte name field
        // holds beside its null.
        const qsizetype characters = qBound(qsizetype(0), qsizetype(nameBytes / 2) - 1, qsizetype(31));
        QString name(characters, Qt::Uninitialized);
        for (qsizetype i = 0; i < characters; ++i)
            name[i] = QChar(qFromLittleEndian<quint16>(entry + 2 * i));
        // Version 3 documents leave the size's high half undefined.
        quint64 size = u32(entry + 120);
        if (sectorShift == 12)
            size |= quint64(u32(entry + 124)) << 32;
        // Only the first root entry counts. Its stream is the mini stream, cut to the stated size
        // so that sector padding is not taken for content.
        if (type == 5 && !rootSeen) {
            rootSeen = true;
            m_miniStream = sectors(chain(u32(entry + 116), m_fat, m_sectorCount));
            if (quint64(m_miniStream.size()) < size)
                ReadRefusal::refuseDamaged();
            m_miniStream.truncate(qsizetype(size));
        } else if (type == 2) {
            m_entries.append({name, u32(entry + 116), size});
        }
    }
    if (miniFatSectors > 0) {
        const QByteArray miniFat = sectors(chain(firstMiniFat, m_fat, m_sectorCount));
        // Mini sectors that don't lie wholly within the mini stream get no entry, so chain()
        // refuses them before stream() copies from there.
        const qsizetype count = qMin<qsizetype>(miniFat.size() / 4, m_miniStream.size() / MiniSectorSize);
        m_miniFat.resize(count);
        for (qsizetype i = 0; i < count; ++i)
            m_miniFat[i] = u32(miniFat.constData() + 4 * i);
    }
}

// Lists the sectors from start on in reading order; a start of EndOfChain gives an empty list. A
// number outside the table, which includes the other special markers, or one met before is
// refused, so the walk always ends.
QVector<quint32> CompoundDocument::chain(quint32 start, const QVector<quint32>& table, quint32 count) const
{
    QVector<quint32> result;
    QVector<bool> seen(qMin<qsizetype>(count, table.size()), false);
    for (quint32 sector = start; sector != EndOfChain;) {
        if (sector >= quint32(seen.size()) || seen[sector])
            ReadRefusal::refuseDamaged();
        seen[sector] = true;
        result << sector;
        sector = table[sector];
    }
    return result;
}

// Joins the sectors in the order given. Each adds a full sector's length, so callers can read
// whole tables from the result even when the file's last sector is short.
QByteArray CompoundDocument::sectors(const QVector<quint32>& chain) const
{
    QByteArray result;
    result.reserve(chain.size() * m_sectorSize);
    for (const quint32 sector : chain) {
        if (sector >= m_sectorCount)
            ReadRefusal::refuseDamaged();
        // Sector 0 comes after the header, which takes up one sector itself: with 512-byte
        // sectors, sector 2 starts at byte 1536.
        const qsizetype offset = (qsizetype(sector) + 1) * m_sectorSize;
        const qsizetype length = qMin(m_sectorSize, m_bytes.size() - offset);
        if (length <= 0)
            ReadRefusal::refuseDamaged();
        result.append(m_bytes.constData() + offset, length);
        result.append(m_sectorSize - length, '\0');
    }
    return result;
}

const CompoundDocument::Entry* CompoundDocument::find(const QString& name) const
{
    for (const Entry& entry : m_entries)
        if (entry.name.compare(name, Qt::CaseInsensitive) == 0)
            return &entry;
    return nullptr;
}

bool CompoundDocument::contains(const QString& name) const
{
    return find(name) != nullptr;
}

QByteArray CompoundDocument::stream(const QString& name) const
{
    const Entry* entry = find(name);
    if (!entry)
        ReadRefusal::refuseDamaged();
    QByteArray bytes;
    // The size alone decides which table the start number belongs to. With a cutoff of 4096, a
    // stream of 4095 bytes is read from the mini stream and one of 4096 from ordinary sectors.
    if (entry->size < m_miniCutoff) {
        for (const quint32 mini : chain(entry->start, m_miniFat, quint32(m_miniFat.size())))
            bytes.append(m_miniStream.constData() + qsizetype(mini) * MiniSectorSize, MiniSectorSize);
    } else {
        bytes = sectors(chain(entry->start, m_fat, m_sectorCount));
    }
    // A chain yields whole sectors, so bytes past the stated size are padding and are cut off,
    // while a chain too short for that size is refused.
    if (quint64(bytes.size()) < entry->size)
        ReadRefusal::refuseDamaged();
    bytes.truncate(qsizetype(entry->size));
    return bytes;
}
