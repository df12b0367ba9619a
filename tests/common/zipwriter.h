#pragma once

#include <QByteArray>
#include <QList>
#include <QtEndian>
#include <utility>
#include <zlib.h>

// Zip archives for the fixtures of the workbook readers (the fuzz targets and the benchmarks):
// entries stored, or deflated with zlib (its stream without the zlib header and trailer).
namespace ZipWriter {

enum class Method
{
    Stored,
    Deflated
};

inline void put(QByteArray& to, quint32 value, int size)
{
    char b[4];
    qToLittleEndian(value, b);
    to.append(b, size);
}

inline QByteArray archive(const QList<std::pair<QByteArray, QByteArray>>& entries, Method method)
{
    QByteArray archive, directory;
    for (const auto& [name, data] : entries) {
        QByteArray packed = data;
        if (method == Method::Deflated) {
            uLongf length = compressBound(uLong(data.size()));
            packed = QByteArray(qsizetype(length), Qt::Uninitialized);
            compress2(reinterpret_cast<Bytef*>(packed.data()), &length,
                      reinterpret_cast<const Bytef*>(data.constData()), uLong(data.size()), 9);
            packed = packed.mid(2, qsizetype(length) - 6);
        }
        QByteArray header;
        put(header, 20, 2); // version needed
        put(header, 0, 2);  // flags
        put(header, method == Method::Deflated ? 8 : 0, 2);
        put(header, 0, 4); // time and date
        put(header, quint32(crc32(0, reinterpret_cast<const Bytef*>(data.constData()), uInt(data.size()))),
            4);
        put(header, quint32(packed.size()), 4);
        put(header, quint32(data.size()), 4);
        put(header, quint32(name.size()), 2);
        put(header, 0, 2); // extra field
        const quint32 offset = quint32(archive.size());
        archive += "PK\x03\x04" + header + name + packed;
        directory += "PK\x01\x02";
        put(directory, 20, 2); // version made by
        directory += header;
        put(directory, 0, 4); // comment length, disk
        put(directory, 0, 2); // internal attributes
        put(directory, 0, 4); // external attributes
        put(directory, offset, 4);
        directory += name;
    }
    QByteArray end("PK\x05\x06", 4);
    put(end, 0, 4);
    put(end, quint32(entries.size()), 2);
    put(end, quint32(entries.size()), 2);
    put(end, quint32(directory.size()), 4);
    put(end, quint32(archive.size()), 4);
    put(end, 0, 2);
    return archive + directory + end;
}

// A workbook of one sheet, with shared strings when there are any.
inline QByteArray workbook(const QByteArray& sheet, const QByteArray& sharedStrings, Method method)
{
    QList<std::pair<QByteArray, QByteArray>> entries{
        {"xl/workbook.xml", "<workbook xmlns:r=\"r\"><sheets><sheet r:id=\"rId1\"/></sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels",
         "<Relationships><Relationship Id=\"rId1\" Target=\"worksheets/sheet1.xml\"/></Relationships>"},
        {"xl/worksheets/sheet1.xml", sheet}};
    if (!sharedStrings.isEmpty())
        entries.append({"xl/sharedStrings.xml", sharedStrings});
    return archive(entries, method);
}

} // namespace ZipWriter
