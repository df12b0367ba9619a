// The compound file that holds an .xls the client writes, read back by our own reader and by
// python3-xlrd's, which owes nothing to ours: streams in the mini stream and in sectors of their
// own, allocation tables at the edges where one more sector or a DIFAT sector is needed, a
// stream written a few bytes at a time, and a device that refuses to write.
#include "compounddocument.h"
#include "compoundfile.h"
#include "compoundfilewriter.h"
#include "hosttools.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

namespace {

// Bytes that show a sector out of place.
QByteArray pattern(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char((i * 7 + i / 509) % 251);
    return bytes;
}

quint32 headerField(const QByteArray& file, qsizetype at)
{
    return qFromLittleEndian<quint32>(file.constData() + at);
}

// python3-xlrd's own compound document reader: the stream's length and SHA-1, then whatever it
// complained of.
QString readByXlrd(const QString& path)
{
    const QString script =
        QStringLiteral("import sys, io, hashlib, xlrd.compdoc\n"
                       "log = io.StringIO()\n"
                       "doc = xlrd.compdoc.CompDoc(open(sys.argv[1], 'rb').read(), logfile=log)\n"
                       "s = doc.get_named_stream('Workbook')\n"
                       "print(len(s), hashlib.sha1(s).hexdigest(), log.getvalue().strip())\n");
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, path});
    if (!python.waitForFinished(120000) || python.exitCode() != 0)
        return QStringLiteral("xlrd failed: ") + QString::fromUtf8(python.readAllStandardError());
    return QString::fromUtf8(python.readAllStandardOutput()).trimmed();
}

// Accepts so many bytes, then refuses every write as a full disk does.
class FillingDevice : public QIODevice
{
public:
    explicit FillingDevice(qint64 room) : m_room(room) { open(QIODevice::WriteOnly); }
    QByteArray written;

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override
    {
        if (pos() + size > m_room) {
            setErrorString(QStringLiteral("Aygıtta yer kalmadı"));
            return -1;
        }
        written.resize(qMax(written.size(), qsizetype(pos() + size)));
        std::copy_n(data, size, written.data() + pos());
        return size;
    }

private:
    qint64 m_room;
};

constexpr qsizetype Sector = 512;

} // namespace

class TestCompoundFileWriter : public QObject
{
    Q_OBJECT
private slots:
    void readsBackByEveryReader_data()
    {
        QTest::addColumn<qsizetype>("size");
        QTest::addColumn<quint32>("fatSectors");
        QTest::addColumn<quint32>("difatSectors");
        QTest::newRow("empty") << qsizetype(0) << 1u << 0u;
        QTest::newRow("one byte") << qsizetype(1) << 1u << 0u;
        QTest::newRow("last in the mini stream") << qsizetype(4095) << 1u << 0u;
        QTest::newRow("first in sectors") << qsizetype(4096) << 1u << 0u;
        // One table sector covers 128 sectors: the stream's, its own and the directory's.
        QTest::newRow("one table sector full") << 126 * Sector << 1u << 0u;
        QTest::newRow("two table sectors") << 126 * Sector + 1 << 2u << 0u;
        QTest::newRow("header's 109 table sectors full") << 13842 * Sector << 109u << 0u;
        QTest::newRow("first DIFAT sector") << 13842 * Sector + 1 << 110u << 1u;
        QTest::newRow("second DIFAT sector") << 30000 * Sector << 237u << 2u;
    }

    void readsBackByEveryReader()
    {
        QFETCH(qsizetype, size);
        QFETCH(quint32, fatSectors);
        QFETCH(quint32, difatSectors);
        const QByteArray stream = pattern(size);
        const QByteArray file = compoundFile(QStringLiteral("Workbook"), stream);
        QCOMPARE(headerField(file, 44), fatSectors);
        QCOMPARE(headerField(file, 72), difatSectors);
        QCOMPARE(file.size() % Sector, 0);

        QCOMPARE(CompoundDocument(file).stream(QStringLiteral("Workbook")), stream);

        B2B_NEEDS_HOST_TOOLS();
        QTemporaryDir folder;
        QFile written(folder.filePath(QStringLiteral("kitap.xls")));
        QVERIFY(written.open(QIODevice::WriteOnly));
        written.write(file);
        written.close();
        QCOMPARE(readByXlrd(written.fileName()),
                 QStringLiteral("%1 %2").arg(size).arg(QString::fromLatin1(
                     QCryptographicHash::hash(stream, QCryptographicHash::Sha1).toHex())));
    }

    // Pieces of any size give the same document as the whole stream at once, and the stream's
    // sectors reach the device before the document is finished.
    void writesTheStreamAsItComes()
    {
        const QByteArray stream = pattern(300 * Sector + 17);
        for (const qsizetype piece : {qsizetype(1), qsizetype(1000), qsizetype(4097)}) {
            QByteArray file;
            QBuffer buffer(&file);
            buffer.open(QIODevice::WriteOnly);
            CompoundFileWriter writer(buffer, QStringLiteral("Workbook"));
            for (qsizetype at = 0; at < stream.size(); at += piece)
                writer.write(QByteArrayView(stream).sliced(at, qMin(piece, stream.size() - at)));
            QVERIFY(file.size() >= stream.size());
            writer.finish();
            QCOMPARE(file, compoundFile(QStringLiteral("Workbook"), stream));
        }
    }

    // Wherever the device gives out (the stream, the tables, the header written last), the writer
    // says so in Turkish with the device's reason.
    void refusedWriteThrowsWithTheReason_data()
    {
        QTest::addColumn<qsizetype>("size");
        QTest::addColumn<qint64>("room");
        QTest::newRow("small stream") << qsizetype(100) << qint64(1000);
        QTest::newRow("in the stream") << 200 * Sector << qint64(20 * Sector);
        QTest::newRow("in the tables") << 200 * Sector << qint64(201 * Sector);
        QTest::newRow("nothing at all") << 200 * Sector << qint64(0);
    }

    void refusedWriteThrowsWithTheReason()
    {
        QFETCH(qsizetype, size);
        QFETCH(qint64, room);
        FillingDevice device(room);
        try {
            CompoundFileWriter writer(device, QStringLiteral("Workbook"));
            writer.write(pattern(size));
            writer.finish();
            QFAIL("no error");
        } catch (const std::runtime_error& error) {
            QCOMPARE(QString::fromUtf8(error.what()),
                     QStringLiteral("Excel dosyası yazılamadı: Aygıtta yer kalmadı"));
        }
    }
};

QTEST_GUILESS_MAIN(TestCompoundFileWriter)
#include "tst_compoundfilewriter.moc"
