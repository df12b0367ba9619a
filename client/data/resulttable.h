#pragma once

#include <QStringList>
#include <QVariant>
#include <QVector>
#include <memory>
#include <vector>

// One column of a result, kept in the smallest form its values allow: numbers unboxed (8 bytes
// a value), moments ("yyyy-MM-dd HH:mm:ss" texts, as both ERP drivers give dates) packed into 8
// bytes, other texts as UTF-8 in one block per column with a repeated text kept once, nulls as
// bits. A column whose values do not share one form keeps them as variants. Every value reads
// back exactly as it was given: the same type, the same text.
class ResultColumn
{
public:
    enum class Storage : quint8
    {
        Nulls,   // no value yet
        Numbers, // whole numbers (qlonglong) and reals (double)
        Moments,
        Texts,
        Variants
    };

    Storage storage() const { return m_storage; }
    int size() const { return m_size; }

    QVariant at(int row) const;
    bool isNull(int row) const { return (m_nulls[std::size_t(row) >> 6] >> (row & 63)) & 1u; }

    void appendNull();
    void appendInteger(qint64 value);
    void appendReal(double value);
    void appendUtf8(const char* text, qsizetype size);
    void appendText(const QString& text) { appendValue(QVariant(text)); }
    void appendValue(const QVariant& value);
    void set(int row, const QVariant& value);
    void reserve(int rows);

private:
    void grow(bool null);
    void setNull(int row, bool null);
    void setNumber(int row, quint64 word, bool real);
    void setUtf8(int row, const char* text, qsizetype size);
    void setMoment(int row, quint64 packed);
    bool canKeep(qsizetype size) const;
    quint32 keepText(const char* text, qsizetype size);
    QString textAt(quint32 offset) const;
    // The column's values so far as variants, then in the variant storage from now on.
    void becomeVariants();
    // Moments are kept as texts from now on.
    void becomeTexts();
    void begin(Storage storage);

    Storage m_storage = Storage::Nulls;
    int m_size = 0;
    std::vector<quint64> m_nulls;   // one bit a row
    std::vector<quint64> m_reals;   // numbers: one bit a row, set where the value is a double
    std::vector<quint64> m_words;   // numbers (the value's bits) and moments (packed fields)
    std::vector<quint32> m_offsets; // texts: block and place of the row's text
    // Texts: blocks of a 4-byte length and the UTF-8 bytes, one after the other.
    std::vector<std::unique_ptr<char[]>> m_text;
    std::size_t m_blockSize = 0, m_blockUsed = 0;
    std::vector<quint32> m_recent; // texts: a recently kept text by hash, 1 + its offset
    int m_textsKept = 0, m_textsShared = 0;
    int m_reserved = 0;
    QVector<QVariant> m_variants;
};

// The rows of one result set, fetched whole (a static cursor) and kept column by column. A
// driver fills it in place, row by row: one append per column, then endRow().
struct ResultTable
{
    QStringList columns;
    int rowCount = 0;
    int rowsAffected = -1;

    QVariant at(int row, int column) const { return m_data[column].at(row); }
    bool isNull(int row, int column) const { return m_data[column].isNull(row); }
    const ResultColumn& column(int column) const { return m_data[column]; }
    ResultColumn& column(int column) { return m_data[column]; }

    // A column of nulls for rows already there.
    void addColumn(const QString& name);
    void endRow() { ++rowCount; }
    void set(int row, int column, const QVariant& value) { m_data[column].set(row, value); }
    void reserve(int rows);

private:
    std::vector<ResultColumn> m_data;
};
