#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>

// An OLE2 compound document held in memory (the container of an .xls, and of a password-protected
// .xlsx): its allocation table, directory and streams. Nothing in it is trusted: every sector
// number is checked against the sectors there are, every chain is followed at most once around,
// and a stream is no longer than the sectors that hold it.
class CompoundDocument
{
public:
    // Throws std::runtime_error with a Turkish text when the bytes are no compound document.
    explicit CompoundDocument(const QByteArray& bytes);

    // Names are compared without case.
    bool contains(const QString& name) const;
    // The stream's bytes; throws std::runtime_error when there is no such stream or it is
    // damaged.
    QByteArray stream(const QString& name) const;

private:
    struct Entry
    {
        QString name;
        quint32 start;
        quint64 size;
    };

    quint32 fatEntry(quint32 sector) const;
    QVector<quint32> chain(quint32 start, const QVector<quint32>& table, quint32 count) const;
    QByteArray sectors(const QVector<quint32>& chain) const;
    const Entry* find(const QString& name) const;

    QByteArray m_bytes;
    qsizetype m_sectorSize = 512;
    quint32 m_sectorCount = 0;
    quint32 m_miniCutoff = 4096;
    QVector<quint32> m_fat;
    QVector<quint32> m_miniFat;
    QByteArray m_miniStream;
    QVector<Entry> m_entries;
};
