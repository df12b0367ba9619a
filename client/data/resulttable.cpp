/*
 * Stores a result column by column, packed by what the values turn out to be. A column starts as
 * nulls; its first value picks numbers, moments, texts or plain variants, and a value that does
 * not fit converts the column to texts or variants. Appending runs in two steps: grow() adds a
 * placeholder row to the arrays the storage uses, then a setter fills it and may change the
 * storage. Null bits are kept apart from the values, so at() looks at them first.
 */
#include "resulttable.h"

#include <cstring>
#include <string_view>

namespace {

constexpr int BlockBits = 20; // texts live in blocks of up to 1 MB; an offset is block and place
constexpr std::size_t BlockSize = std::size_t(1) << BlockBits;
// 12 of an offset's 32 bits number the block, which allows 4096 blocks.
constexpr std::size_t MaxBlocks = std::size_t(1) << (32 - BlockBits);
constexpr std::size_t FirstBlock = 4096; // small results stay small
constexpr std::size_t RecentSlots = 1024;

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

int digits(const char* text, int count)
{
    int value = 0;
    for (int i = 0; i < count; ++i)
        value = value * 10 + (text[i] - '0');
    return value;
}

// The three forms of a moment as the drivers give them: date and time, with milliseconds, and
// a date alone. Each field keeps its digits, so the text comes back as it was.
enum MomentForm : quint64
{
    Seconds = 0,
    Milliseconds = 1,
    DateOnly = 2
};

// Checks only the shape, not the calendar: "2024-99-99" packs and comes back unchanged. On false,
// *packed is untouched and the caller keeps the text.
bool packMoment(const char* t, qsizetype size, quint64* packed)
{
    if (size != 10 && size != 19 && size != 23)
        return false;
    static constexpr char pattern[] = "dddd-dd-dd dd:dd:dd.ddd";
    for (qsizetype i = 0; i < size; ++i)
        if (pattern[i] == 'd' ? !isDigit(t[i]) : t[i] != pattern[i])
            return false;
    const quint64 form = size == 10 ? DateOnly : size == 23 ? Milliseconds : Seconds;
    // Two digits reach 99 and fit in 7 bits, three reach 999 and fit in 10. With 14 bits for the
    // year and 2 for the form, a moment takes 61 of the 64 bits.
    quint64 p = quint64(digits(t, 4));
    p = p << 7 | quint64(digits(t + 5, 2));
    p = p << 7 | quint64(digits(t + 8, 2));
    p = p << 7 | (size > 10 ? quint64(digits(t + 11, 2)) : 0);
    p = p << 7 | (size > 10 ? quint64(digits(t + 14, 2)) : 0);
    p = p << 7 | (size > 10 ? quint64(digits(t + 17, 2)) : 0);
    p = p << 10 | (size > 19 ? quint64(digits(t + 20, 3)) : 0);
    *packed = p << 2 | form;
    return true;
}

// Writes the moment's text into `out` (room for 23 characters); returns its length.
template <typename Char> int unpackMoment(quint64 p, Char* out)
{
    // Takes the fields off in the reverse of the order packMoment() put them on; shifts and widths
    // must change in both together.
    const quint64 form = p & 3;
    p >>= 2;
    const int millisecond = int(p & 1023);
    p >>= 10;
    int fields[6];
    for (int i = 5; i >= 1; --i) {
        fields[i] = int(p & 127);
        p >>= 7;
    }
    fields[0] = int(p);
    // Writes from the last digit back, so 7 in a width of 2 becomes "07".
    auto put = [&](int at, int value, int width) {
        for (int i = width - 1; i >= 0; --i) {
            out[at + i] = Char('0' + value % 10);
            value /= 10;
        }
    };
    put(0, fields[0], 4);
    out[4] = Char('-');
    put(5, fields[1], 2);
    out[7] = Char('-');
    put(8, fields[2], 2);
    if (form == DateOnly)
        return 10;
    out[10] = Char(' ');
    put(11, fields[3], 2);
    out[13] = Char(':');
    put(14, fields[4], 2);
    out[16] = Char(':');
    put(17, fields[5], 2);
    if (form == Seconds)
        return 19;
    out[19] = Char('.');
    put(20, millisecond, 3);
    return 23;
}

QString momentText(quint64 packed)
{
    char16_t text[23];
    const int length = unpackMoment(packed, text);
    return QString(reinterpret_cast<const QChar*>(text), length);
}

void setBit(std::vector<quint64>& bits, int row, bool on)
{
    const quint64 mask = quint64(1) << (row & 63);
    quint64& word = bits[std::size_t(row) >> 6];
    word = on ? word | mask : word & ~mask;
}

bool bit(const std::vector<quint64>& bits, int row)
{
    return (bits[std::size_t(row) >> 6] >> (row & 63)) & 1u;
}

} // namespace

QVariant ResultColumn::at(int row) const
{
    if (isNull(row))
        return QVariant();
    switch (m_storage) {
    case Storage::Nulls:
        return QVariant();
    case Storage::Numbers: {
        const quint64 word = m_words[std::size_t(row)];
        // m_reals says whether the 64 bits hold a double or an integer, as one column may mix
        // both.
        if (bit(m_reals, row)) {
            double real;
            std::memcpy(&real, &word, sizeof real);
            return QVariant(real);
        }
        return QVariant(qlonglong(word));
    }
    case Storage::Moments:
        return QVariant(momentText(m_words[std::size_t(row)]));
    case Storage::Texts:
        return QVariant(textAt(m_offsets[std::size_t(row)]));
    case Storage::Variants:
        return m_variants[row];
    }
    return QVariant();
}

void ResultColumn::reserve(int rows)
{
    // Taken over by the storage that the first value chooses.
    m_reserved = rows;
    m_nulls.reserve((std::size_t(rows) + 63) / 64);
}

void ResultColumn::grow(bool null)
{
    const int row = m_size++;
    // A new word of bits starts at every 64th row; m_reals must grow in step with m_nulls.
    if ((row & 63) == 0) {
        m_nulls.push_back(0);
        if (m_storage == Storage::Numbers)
            m_reals.push_back(0);
    }
    if (null)
        setBit(m_nulls, row, true);
    switch (m_storage) {
    case Storage::Nulls:
        break;
    case Storage::Numbers:
    case Storage::Moments:
        m_words.push_back(0);
        break;
    case Storage::Texts:
        m_offsets.push_back(0);
        break;
    case Storage::Variants:
        m_variants.append(QVariant());
        break;
    }
}

void ResultColumn::begin(Storage storage)
{
    // Only from the storage of nulls.
    const std::size_t reserved = std::size_t(std::max(m_reserved, m_size));
    m_storage = storage;
    switch (storage) {
    case Storage::Nulls:
        break;
    case Storage::Numbers:
        m_reals.assign(m_nulls.size(), 0);
        m_reals.reserve(m_nulls.capacity());
        [[fallthrough]];
    case Storage::Moments:
        m_words.reserve(reserved);
        // When appending, grow() has already counted the row being written, so it and the nulls
        // before it get zero placeholders here.
        m_words.resize(std::size_t(m_size));
        break;
    case Storage::Texts:
        m_offsets.reserve(reserved);
        m_offsets.resize(std::size_t(m_size));
        m_recent.assign(RecentSlots, 0);
        break;
    case Storage::Variants:
        m_variants.reserve(qsizetype(reserved));
        m_variants.resize(m_size);
        break;
    }
}

void ResultColumn::appendNull()
{
    grow(true);
}

void ResultColumn::appendInteger(qint64 value)
{
    grow(false);
    // -1 is stored as 64 set bits and turns back into -1 in at().
    setNumber(m_size - 1, quint64(value), false);
}

void ResultColumn::appendReal(double value)
{
    grow(false);
    quint64 word;
    std::memcpy(&word, &value, sizeof word);
    setNumber(m_size - 1, word, true);
}

void ResultColumn::appendUtf8(const char* text, qsizetype size)
{
    grow(false);
    setUtf8(m_size - 1, text, size);
}

void ResultColumn::appendValue(const QVariant& value)
{
    grow(!value.isValid());
    if (value.isValid())
        set(m_size - 1, value);
}

void ResultColumn::set(int row, const QVariant& value)
{
    if (!value.isValid()) {
        setNull(row, true);
        return;
    }
    // qlonglong, double and QString have packed storage; other types, int among them, go to the
    // variants with their type intact.
    if (!value.isNull()) {
        switch (value.typeId()) {
        case QMetaType::LongLong:
            setNumber(row, quint64(value.toLongLong()), false);
            return;
        case QMetaType::Double: {
            const double real = value.toDouble();
            quint64 word;
            std::memcpy(&word, &real, sizeof word);
            setNumber(row, word, true);
            return;
        }
        case QMetaType::QString: {
            const QByteArray text = value.toString().toUtf8();
            setUtf8(row, text.constData(), text.size());
            return;
        }
        default:
            break;
        }
    }
    if (m_storage == Storage::Nulls)
        begin(Storage::Variants);
    else if (m_storage != Storage::Variants)
        becomeVariants();
    m_variants[row] = value;
    setBit(m_nulls, row, false);
}

void ResultColumn::setNull(int row, bool null)
{
    // In packed storage the old value stays under the bit, and clearing the bit shows it again; a
    // variant is dropped for good.
    setBit(m_nulls, row, null);
    if (null && m_storage == Storage::Variants)
        m_variants[row] = QVariant();
}

void ResultColumn::setNumber(int row, quint64 word, bool real)
{
    if (m_storage == Storage::Nulls)
        begin(Storage::Numbers);
    if (m_storage == Storage::Numbers) {
        m_words[std::size_t(row)] = word;
        setBit(m_reals, row, real);
        setBit(m_nulls, row, false);
        return;
    }
    if (m_storage != Storage::Variants)
        becomeVariants();
    double number;
    std::memcpy(&number, &word, sizeof number);
    m_variants[row] = real ? QVariant(number) : QVariant(qlonglong(word));
    setBit(m_nulls, row, false);
}

void ResultColumn::setUtf8(int row, const char* text, qsizetype size)
{
    quint64 packed = 0;
    // A column of texts stays one: moments are tried only while it holds nothing but nulls or
    // moments.
    const bool moment =
        (m_storage == Storage::Nulls || m_storage == Storage::Moments) && packMoment(text, size, &packed);
    if (m_storage == Storage::Nulls)
        begin(moment ? Storage::Moments : Storage::Texts);
    // The first text of another form, such as "n/a", turns the moments so far back into texts.
    if (m_storage == Storage::Moments && !moment)
        becomeTexts();
    if (m_storage == Storage::Moments) {
        m_words[std::size_t(row)] = packed;
    } else if (m_storage == Storage::Texts && canKeep(size)) {
        // A replaced text stays in its block, because other rows may share it.
        m_offsets[std::size_t(row)] = keepText(text, size);
    } else {
        // Numbers and texts in one column, or more text than offsets can address.
        if (m_storage != Storage::Variants)
            becomeVariants();
        m_variants[row] = QString::fromUtf8(text, size);
    }
    setBit(m_nulls, row, false);
}

bool ResultColumn::canKeep(qsizetype size) const
{
    // Below the limit a new block can be opened for whatever size; at the limit the text and its
    // 4-byte length must fit in the current one.
    return m_text.size() < MaxBlocks || m_blockUsed + std::size_t(size) + 4 <= m_blockSize;
}

quint32 ResultColumn::keepText(const char* text, qsizetype size)
{
    const std::string_view bytes(text, std::size_t(size));
    std::size_t slot = 0;
    if (!m_recent.empty()) {
        slot = std::hash<std::string_view>{}(bytes) & (RecentSlots - 1);
        // Slots hold the offset plus 1, so that 0 means empty. Equal hashes prove nothing, hence
        // the comparison of length and bytes.
        if (const quint32 kept = m_recent[slot]) {
            const quint32 offset = kept - 1;
            const char* at = m_text[offset >> BlockBits].get() + (offset & (BlockSize - 1));
            quint32 length;
            std::memcpy(&length, at, sizeof length);
            if (length == std::size_t(size) && std::memcmp(at + 4, text, std::size_t(size)) == 0) {
                ++m_textsShared;
                return offset;
            }
        }
    }
    const std::size_t need = std::size_t(size) + 4;
    // Block sizes run 4096, 8192 and so on. A text too long for the doubled size starts its block
    // at place 0, so its offset still fits in 20 bits; it fills the block, and the next new text
    // opens another.
    if (m_text.empty() || m_blockUsed + need > m_blockSize) {
        // The next block doubles up to 1 MB; a longer text has a block of its own.
        m_blockSize = std::max(need, m_text.empty() ? FirstBlock : std::min(BlockSize, m_blockSize * 2));
        m_text.push_back(std::make_unique<char[]>(m_blockSize));
        m_blockUsed = 0;
    }
    // A text at place 100 of the third block gets 2 * 1048576 + 100 = 2097252.
    const quint32 offset = quint32((m_text.size() - 1) << BlockBits | m_blockUsed);
    char* at = m_text.back().get() + m_blockUsed;
    const quint32 length = quint32(size);
    std::memcpy(at, &length, sizeof length);
    std::memcpy(at + 4, text, std::size_t(size));
    m_blockUsed += need;
    // The share of repeats is tested once, when 4096 texts have been stored: with fewer than 512
    // repeats found by then the slots are freed, and later texts go straight into the blocks.
    if (!m_recent.empty()) {
        m_recent[slot] = offset + 1;
        // A column of texts that hardly repeat (codes, names) stops looking for repeats.
        if (++m_textsKept == 4096 && m_textsShared < m_textsKept / 8)
            std::vector<quint32>().swap(m_recent);
    }
    return offset;
}

QString ResultColumn::textAt(quint32 offset) const
{
    const char* at = m_text[offset >> BlockBits].get() + (offset & (BlockSize - 1));
    quint32 length;
    std::memcpy(&length, at, sizeof length);
    return QString::fromUtf8(at + 4, qsizetype(length));
}

void ResultColumn::becomeVariants()
{
    QVector<QVariant> values;
    values.reserve(m_size);
    // at() reads through m_storage, so the values are copied out before it changes. A row just
    // added by grow() yields its placeholder, which the caller then overwrites.
    for (int row = 0; row < m_size; ++row)
        values.append(at(row));
    m_storage = Storage::Variants;
    m_variants = std::move(values);
    std::vector<quint64>().swap(m_reals);
    std::vector<quint64>().swap(m_words);
    std::vector<quint32>().swap(m_offsets);
    std::vector<quint32>().swap(m_recent);
    std::vector<std::unique_ptr<char[]>>().swap(m_text);
}

void ResultColumn::becomeTexts()
{
    std::vector<quint64> moments;
    moments.swap(m_words);
    m_storage = Storage::Texts;
    // Null rows keep offset 0, which at() does not read while their null bit is set.
    m_offsets.assign(std::size_t(m_size), 0);
    m_recent.assign(RecentSlots, 0);
    for (int row = 0; row < m_size; ++row) {
        if (isNull(row))
            continue;
        char text[23];
        m_offsets[std::size_t(row)] = keepText(text, unpackMoment(moments[std::size_t(row)], text));
    }
}

void ResultTable::addColumn(const QString& name)
{
    columns << name;
    m_data.emplace_back();
    // A column added late gets a null for each row already there, so that it is as long as the
    // others.
    for (int row = 0; row < rowCount; ++row)
        m_data.back().appendNull();
}

void ResultTable::reserve(int rows)
{
    // Reaches only the columns added so far, so call it after addColumn().
    for (ResultColumn& column : m_data)
        column.reserve(rows);
}
