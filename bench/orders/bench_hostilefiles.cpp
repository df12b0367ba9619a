// The quick order's file road against hostile files: for each one (entity expansion, values at
// XFD, deep nesting, a huge shared-string table, an inflating part, crafted .xls files, a list of
// far more than 20,000 lines), opened through the real screen's "open file" in a process of its
// own, the peak memory above the screen at rest and the longest time the window's thread did not
// answer (a 10 ms timer's longest gap while the file is read), each against its goal as a ratio:
// at most 256 MB and under 0.2 s whatever the file.
//
//   bench_hostilefiles
#include "benchsupport.h"
#include "compoundfile.h"
#include "messageservice.h"
#include "quickorderform.h"
#include "zipwriter.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <QtEndian>

namespace {

constexpr double MemoryGoalMegabytes = 256;
constexpr double AnswerGoalMilliseconds = 200;

// The refusal the screen shows, kept instead of a box.
class LastMessage : public MessageService
{
public:
    QString text;
    void showMessage(const QString& t) override { text = t; }
    void messageBox(const QString& t, const QString&, Icon) override { text = t; }
    bool confirm(const QString&, const QString&, Icon) override { return false; }
    QString inputBox(const QString&, const QString&, const QString& d) override { return d; }
    QString saveFileName(const QString&, const QString&, const QString&) override { return {}; }
    void showError(const QString& t) override { text = t; }
    QString openFileName(const QString&, const QString&) override { return {}; }
};

long statusKilobytes(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').first().toLong();
    return 0;
}

QByteArray xlsxOf(const QByteArray& sheet, const QByteArray& sharedStrings = {})
{
    return ZipWriter::workbook(sheet, sharedStrings, ZipWriter::Method::Deflated);
}

QByteArray record(quint16 type, const QByteArray& data)
{
    QByteArray bytes;
    ZipWriter::put(bytes, type, 2);
    ZipWriter::put(bytes, quint32(data.size()), 2);
    return bytes + data;
}

// A workbook stream: the globals' records, then the sheet's.
QByteArray workbookStream(const QByteArray& globals, const QByteArray& sheet)
{
    const QByteArray bof = QByteArray("\x00\x06\x05\x00", 4) + QByteArray(12, '\0');
    const QByteArray name("\x05\x00Liste", 7);
    const qsizetype globalsSize = 4 + bof.size() + globals.size() + 4 + 6 + name.size() + 4;
    QByteArray entry;
    ZipWriter::put(entry, quint32(globalsSize), 4);
    entry += QByteArray(2, '\0') + name;
    return record(0x0809, bof) + globals + record(0x0085, entry) + record(0x000A, {}) +
           record(0x0809, QByteArray("\x00\x06\x10\x00", 4) + QByteArray(12, '\0')) + sheet +
           record(0x000A, {});
}

struct HostileFile
{
    QString name;
    QByteArray bytes;
};

QList<HostileFile> hostileFiles()
{
    QList<HostileFile> files;
    files.append({QStringLiteral("entity-expansion.xlsx"),
                  xlsxOf("<?xml version=\"1.0\"?><!DOCTYPE w [<!ENTITY a \"" + QByteArray(1000, 'a') +
                         "\"><!ENTITY b \"" + QByteArray("&a;").repeated(100) + "\"><!ENTITY c \"" +
                         QByteArray("&b;").repeated(100) +
                         "\">]><worksheet><sheetData><row><c t=\"inlineStr\"><is><t>" +
                         QByteArray("&c;").repeated(100) + "</t></is></c></row></sheetData></worksheet>")});
    QByteArray xfd = "<worksheet><sheetData>";
    for (int r = 1; r <= 100000; ++r)
        xfd += "<row r=\"" + QByteArray::number(r) + "\"><c r=\"XFD" + QByteArray::number(r) +
               "\"><v>1</v></c></row>";
    files.append({QStringLiteral("values-at-xfd.xlsx"), xlsxOf(xfd + "</sheetData></worksheet>")});
    QByteArray blanks = "<worksheet><sheetData>";
    for (int r = 1; r <= 20000; ++r)
        blanks += "<row r=\"" + QByteArray::number(r) + "\"><c r=\"A" + QByteArray::number(r) +
                  "\" t=\"inlineStr\"><is><t>K</t></is></c><c r=\"XFD" + QByteArray::number(r) +
                  "\" s=\"1\"/></row>";
    files.append({QStringLiteral("blanks-at-xfd-20001-rows.xlsx"),
                  xlsxOf(blanks + "<row r=\"20002\"><c><v>1</v></c></row></sheetData></worksheet>")});
    files.append({QStringLiteral("deep-nesting.xlsx"), xlsxOf(QByteArray("<a>").repeated(1000000))});
    files.append(
        {QStringLiteral("huge-shared-strings.xlsx"),
         xlsxOf("<worksheet/>", "<sst>" + QByteArray("<si><t>x</t></si>").repeated(3000000) + "</sst>")});
    files.append({QStringLiteral("one-huge-text.xlsx"),
                  xlsxOf("<worksheet><sheetData><row><c t=\"inlineStr\"><is><t>" +
                         QByteArray(60 * 1024 * 1024, 'x') + "</t></is></c></row></sheetData></worksheet>")});
    files.append(
        {QStringLiteral("inflates-to-256-mb.xlsx"),
         xlsxOf("<worksheet><sheetData>" + QByteArray(256 * 1024 * 1024, ' ') + "</sheetData></worksheet>")});

    // .xls: a table of strings that announces four billion, and 16,000 rows of 256 numbers.
    QByteArray sst;
    ZipWriter::put(sst, 0xFFFFFFFF, 4);
    ZipWriter::put(sst, 0xFFFFFFFF, 4);
    sst += QByteArray("\x01\x00\x00"
                      "A",
                      4);
    files.append({QStringLiteral("lying-string-count.xls"),
                  compoundFile("Workbook", workbookStream(record(0x00FC, sst), {}))});
    QByteArray rows;
    for (int r = 0; r < 16000; ++r) {
        QByteArray mulrk;
        ZipWriter::put(mulrk, quint32(r), 2);
        ZipWriter::put(mulrk, 0, 2);
        for (int c = 0; c < 256; ++c) {
            ZipWriter::put(mulrk, 15, 2);
            ZipWriter::put(mulrk, (quint32(c) << 2) | 2, 4);
        }
        ZipWriter::put(mulrk, 255, 2);
        rows += record(0x00BD, mulrk);
    }
    files.append(
        {QStringLiteral("four-million-cells.xls"), compoundFile("Workbook", workbookStream({}, rows))});
    // The allocation table of a compound file pointing round in circles.
    QByteArray circle = compoundFile("Workbook", workbookStream({}, {}));
    const quint32 fatSector = qFromLittleEndian<quint32>(circle.constData() + 76);
    for (int i = 0; i < 128; ++i)
        qToLittleEndian(quint32(i), circle.data() + (fatSector + 1) * 512 + 4 * i);
    files.append({QStringLiteral("circular-chains.xls"), circle});

    QByteArray csv;
    for (int i = 0; i < 1000000; ++i)
        csv += "K-" + QByteArray::number(i) + ";1\n";
    files.append({QStringLiteral("million-lines.csv"), csv});
    return files;
}

// In the child: the screen at rest, then the file opened through it.
int measure(int argc, char** argv)
{
    BenchSupport::ScreenApplication app(argc, argv);
    LastMessage messages;
    MessageService::setInstance(&messages);
    TQuickOrderForm form;
    form.show();
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents();
    // The peak from here on.
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
    clear.close();
    const long rest = statusKilobytes("VmRSS:");
    QElapsedTimer clock, sinceTick;
    qint64 longestGap = 0;
    QTimer tick;
    tick.setInterval(10);
    QObject::connect(&tick, &QTimer::timeout, [&] { longestGap = qMax(longestGap, sinceTick.restart()); });
    clock.start();
    sinceTick.start();
    tick.start();
    form.openFile(QString::fromLocal8Bit(argv[2]));
    longestGap = qMax(longestGap, sinceTick.elapsed());
    const qint64 elapsed = clock.elapsed();
    const double peak = double(statusKilobytes("VmHWM:") - rest) / 1024;
    QTextStream(stdout) << peak << ' ' << longestGap << ' ' << elapsed << ' ' << messages.text.left(70)
                        << '\n';
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && QByteArray(argv[1]) == "--open")
        return measure(argc, argv);
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    QTextStream out(stdout);
    out << qSetFieldWidth(32) << Qt::left << "file" << qSetFieldWidth(10) << Qt::right << "size KB"
        << "peak MB"
        << "/256 MB"
        << "gap ms"
        << "/200 ms"
        << "read ms" << qSetFieldWidth(0) << "  message\n";
    for (const HostileFile& file : hostileFiles()) {
        const QString path = dir.filePath(file.name);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(file.bytes) != file.bytes.size())
            qFatal("cannot write %s", qPrintable(path));
        f.close();
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--open"), path});
        if (!child.waitForFinished(600000) || child.exitCode() != 0)
            qFatal("%s: the screen did not come through (exit %d)", qPrintable(file.name), child.exitCode());
        const QStringList figures = QString::fromUtf8(child.readAllStandardOutput()).trimmed().split(u' ');
        const double peak = figures.value(0).toDouble();
        const double gap = figures.value(1).toDouble();
        out << qSetFieldWidth(32) << Qt::left << file.name << qSetFieldWidth(10) << Qt::right
            << QString::number(double(file.bytes.size()) / 1024, 'f', 1) << QString::number(peak, 'f', 1)
            << QString::number(peak / MemoryGoalMegabytes, 'f', 2) << QString::number(gap, 'f', 0)
            << QString::number(gap / AnswerGoalMilliseconds, 'f', 2) << figures.value(2) << qSetFieldWidth(0)
            << "  " << figures.mid(3).join(u' ') << '\n';
        out.flush();
    }
    return 0;
}
