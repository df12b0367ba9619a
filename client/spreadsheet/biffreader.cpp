#include "biffreader.h"

#include "readprogress.h"
#include "readrefusal.h"
#include "sheetcells.h"
#include "spreadsheetreader.h"

#include <QStringList>
#include <QtEndian>
#include <cstring>

namespace {

enum Record : quint16
{
    Bof = 0x0809,
    Eof = 0x000A,
    FilePass = 0x002F,
    BoundSheet = 0x0085,
    Sst = 0x00FC,
    Continue = 0x003C,
    LabelSst = 0x00FD,
    Label = 0x0204,
    RichLabel = 0x00D6,
    Rk = 0x027E,
    MulRk = 0x00BD,
    Number = 0x0203,
    Formula = 0x0006,
    String = 0x0207,
    BoolErr = 0x0205,
    SharedFormula = 0x04BC,
    ArrayFormula = 0x0221,
    DataTable = 0x0236,
};

double doubleOf(quint64 bits)
{
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// One record and the CONTINUE records after it, read as one run of bytes. A string's characters
// that reach into a CONTINUE record start there with a new options byte that says whether they
// are one or two bytes wide.
class RecordReader
{
public:
    RecordReader(const QByteArray& stream, qsizetype offset) : m_stream(stream), m_next(offset) {}

    // Moves to the next record; false at the end of the stream.
    bool next()
    {
        if (m_next + 4 > m_stream.size())
            return false;
        m_type = u16At(m_next);
        const qsizetype length = u16At(m_next + 2);
        m_segments = {{m_next + 4, m_next + 4 + length}};
        if (m_segments.first().end > m_stream.size())
            ReadRefusal::refuseDamaged();
        m_next = m_segments.first().end;
        m_segment = 0;
        m_at = m_segments.first().begin;
        return true;
    }
    // Takes the CONTINUE records that follow into the current record.
    void takeContinues()
    {
        while (m_next + 4 <= m_stream.size() && u16At(m_next) == Continue) {
            const qsizetype begin = m_next + 4;
            const qsizetype end = begin + u16At(m_next + 2);
            if (end > m_stream.size())
                ReadRefusal::refuseDamaged();
            m_segments.append({begin, end});
            m_next = end;
        }
    }
    quint16 type() const { return m_type; }
    qsizetype position() const { return m_next; }
    qsizetype length() const { return m_segments.first().end - m_segments.first().begin; }
    bool atEnd()
    {
        settle();
        return m_at >= m_segments[m_segment].end;
    }

    quint8 u8() { return quint8(take(1)[0]); }
    const char* bytes(qsizetype length) { return take(length); }
    quint16 u16() { return qFromLittleEndian<quint16>(take(2)); }
    quint32 u32() { return qFromLittleEndian<quint32>(take(4)); }
    double f64() { return doubleOf(qFromLittleEndian<quint64>(take(8))); }
    void skip(qsizetype length)
    {
        while (length > 0) {
            settle();
            const qsizetype step = qMin(length, m_segments[m_segment].end - m_at);
            if (step <= 0)
                ReadRefusal::refuseDamaged();
            m_at += step;
            length -= step;
        }
    }
    // A BIFF8 Unicode string: its length (one or two bytes), options, the characters, and the
    // rich text runs and phonetic data skipped.
    QString unicodeString(bool shortLength)
    {
        const qsizetype characters = shortLength ? u8() : u16();
        quint8 options = u8();
        const quint16 runs = (options & 0x08) ? u16() : 0;
        const quint32 phonetic = (options & 0x04) ? u32() : 0;
        QString text(characters, Qt::Uninitialized);
        for (qsizetype i = 0; i < characters;) {
            if (settleAtBoundary())
                options = u8(); // the characters go on in a CONTINUE record
            const bool wide = options & 0x01;
            const qsizetype available = (m_segments[m_segment].end - m_at) / (wide ? 2 : 1);
            if (available <= 0)
                ReadRefusal::refuseDamaged();
            const qsizetype count = qMin(available, characters - i);
            const char* at = m_stream.constData() + m_at;
            for (qsizetype k = 0; k < count; ++k)
                text[i + k] = wide ? QChar(qFromLittleEndian<quint16>(at + 2 * k)) : QChar(quint8(at[k]));
            m_at += count * (wide ? 2 : 1);
            i += count;
        }
        skip(qsizetype(runs) * 4);
        skip(qsizetype(phonetic));
        return text;
    }

private:
    struct Segment
    {
        qsizetype begin;
        qsizetype end;
    };

    quint16 u16At(qsizetype offset) const
    {
        return qFromLittleEndian<quint16>(m_stream.constData() + offset);
    }
    // Moves past the end of a segment into the next one.
    void settle()
    {
        while (m_at >= m_segments[m_segment].end && m_segment + 1 < m_segments.size())
            m_at = m_segments[++m_segment].begin;
    }
    // True when the reading stands at the end of a segment with another one after it, and moves
    // into that one.
    bool settleAtBoundary()
    {
        if (m_at < m_segments[m_segment].end || m_segment + 1 >= m_segments.size())
            return false;
        settle();
        return true;
    }
    // The next bytes, within one segment (numbers are never split by a CONTINUE record).
    const char* take(qsizetype length)
    {
        settle();
        if (m_segments[m_segment].end - m_at < length)
            ReadRefusal::refuseDamaged();
        const char* at = m_stream.constData() + m_at;
        m_at += length;
        return at;
    }

    const QByteArray& m_stream;
    qsizetype m_next;
    quint16 m_type = 0;
    QVector<Segment> m_segments;
    int m_segment = 0;
    qsizetype m_at = 0;
};

// An RK number: a 30-bit integer or the high 30 bits of a double, perhaps divided by 100.
double rkValue(quint32 rk)
{
    const double value = (rk & 0x02) ? double(qint32(rk) >> 2) : doubleOf(quint64(rk & 0xFFFFFFFC) << 32);
    return (rk & 0x01) ? value / 100 : value;
}

QString errorText(quint8 code)
{
    switch (code) {
    case 0x00:
        return QStringLiteral("#NULL!");
    case 0x07:
        return QStringLiteral("#DIV/0!");
    case 0x0F:
        return QStringLiteral("#VALUE!");
    case 0x17:
        return QStringLiteral("#REF!");
    case 0x1D:
        return QStringLiteral("#NAME?");
    case 0x24:
        return QStringLiteral("#NUM!");
    default:
        return QStringLiteral("#N/A");
    }
}

QString booleanText(bool value)
{
    return value ? QStringLiteral("DOĞRU") : QStringLiteral("YANLIŞ");
}

struct Globals
{
    QStringList strings;
    qsizetype firstSheet = -1;
};

Globals readGlobals(const QByteArray& stream, SheetCells& cells)
{
    RecordReader records(stream, 0);
    if (!records.next() || records.type() != Bof || records.length() < 4)
        ReadRefusal::refuseDamaged();
    // Excel 5 and 95 workbooks (BIFF5) keep their texts in another form.
    if (records.u16() != 0x0600)
        ReadRefusal::refuse(QStringLiteral("dosya Excel'in 97'den eski bir sürümüyle kaydedilmiş; "
                                           "Excel'de açıp yeniden kaydedip deneyiniz."));
    Globals globals;
    while (records.next() && records.type() != Eof) {
        switch (records.type()) {
        case FilePass:
            ReadRefusal::refuse(ReadRefusal::passwordProtected());
        case BoundSheet: {
            const quint32 offset = records.u32();
            records.u8(); // visibility
            // The first worksheet; charts and macro sheets have other types.
            if (records.u8() == 0 && globals.firstSheet < 0)
                globals.firstSheet = offset;
            break;
        }
        case Sst: {
            records.takeContinues();
            records.u32(); // references
            const quint32 unique = records.u32();
            for (quint32 i = 0; i < unique && !records.atEnd(); ++i) {
                if (globals.strings.size() >= cells.limits().cells)
                    ReadRefusal::refuse(ReadRefusal::tooManyCells());
                const QString text = records.unicodeString(false);
                cells.countCharacters(text.size());
                globals.strings << text;
            }
            break;
        }
        default:
            break;
        }
    }
    if (globals.firstSheet < 0 || globals.firstSheet >= stream.size())
        ReadRefusal::refuseDamaged();
    return globals;
}

} // namespace

namespace BiffReader {

void read(const QByteArray& stream, SheetCells& cells, const QLocale& locale, ReadProgress* progress)
{
    const Globals globals = readGlobals(stream, cells);
    if (progress)
        progress->setTotal(stream.size());
    RecordReader records(stream, globals.firstSheet);
    if (!records.next() || records.type() != Bof)
        ReadRefusal::refuseDamaged();
    const auto number = [&](double value) { return SpreadsheetReader::numberText(value, locale); };
    // A formula whose result is text is followed by a STRING record holding it (after the
    // formula's shared, array or table record, if it has one).
    int formulaRow = -1, formulaColumn = -1;
    // Charts embedded in the sheet bring their own BOF and EOF records.
    int embedded = 0;
    for (int count = 0; records.next(); ++count) {
        if (progress && count % 4096 == 0)
            progress->setDone(records.position());
        const quint16 type = records.type();
        if (type == Bof) {
            ++embedded;
            continue;
        }
        if (type == Eof) {
            if (embedded-- == 0)
                break;
            continue;
        }
        if (embedded > 0)
            continue;
        if (type == String && formulaRow >= 0) {
            records.takeContinues();
            cells.set(formulaRow, formulaColumn, records.unicodeString(false));
            formulaRow = -1;
            continue;
        }
        if (type != SharedFormula && type != ArrayFormula && type != DataTable)
            formulaRow = -1;
        if (type != LabelSst && type != Label && type != RichLabel && type != Rk && type != MulRk &&
            type != Number && type != Formula && type != BoolErr)
            continue;
        const int row = records.u16();
        const int column = records.u16();
        if (type == MulRk) {
            // Pairs of format and RK number for the columns from the first on, then the last
            // column.
            const qsizetype pairs = (records.length() - 6) / 6;
            for (qsizetype i = 0; i < pairs; ++i) {
                records.u16();
                cells.set(row, column + int(i), number(rkValue(records.u32())));
            }
            continue;
        }
        records.u16(); // format
        switch (type) {
        case LabelSst: {
            const quint32 index = records.u32();
            if (index >= quint32(globals.strings.size()))
                ReadRefusal::refuseDamaged();
            cells.set(row, column, globals.strings[qsizetype(index)]);
            break;
        }
        case Label:
        case RichLabel: // its formatting runs after the text are left out
            records.takeContinues();
            cells.set(row, column, records.unicodeString(false));
            break;
        case Rk:
            cells.set(row, column, number(rkValue(records.u32())));
            break;
        case Number:
            cells.set(row, column, number(records.f64()));
            break;
        case BoolErr: {
            const quint8 value = records.u8();
            cells.set(row, column, records.u8() ? errorText(value) : booleanText(value));
            break;
        }
        case Formula: {
            // The cached result: a number, or 0xFFFF in its last two bytes and the kind of result
            // in its first.
            const char* result = records.bytes(8);
            if (quint8(result[6]) != 0xFF || quint8(result[7]) != 0xFF) {
                cells.set(row, column, number(doubleOf(qFromLittleEndian<quint64>(result))));
            } else if (result[0] == 0) {
                formulaRow = row;
                formulaColumn = column;
            } else if (result[0] == 1) {
                cells.set(row, column, booleanText(result[2] != 0));
            } else if (result[0] == 2) {
                cells.set(row, column, errorText(quint8(result[2])));
            }
            break;
        }
        default:
            break;
        }
    }
}

} // namespace BiffReader
