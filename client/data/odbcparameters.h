#pragma once

#include <QByteArray>
#include <QVariant>

#include <deque>

// The SQL type a parameter is bound with: as the procedure declares it, or, for a statement's
// own parameter, taken from the value.
struct OdbcType
{
    short sqlType = 0;         // SQL_INTEGER, SQL_DECIMAL, SQL_VARCHAR, ...
    qulonglong columnSize = 0; // precision or length; 0 for "max"
    short decimalDigits = 0;   // scale

    // How values of an SQL type travel between the client and the driver.
    enum class Kind
    {
        Integer,
        Decimal,
        Float,
        Text,
        Binary,
        Timestamp,
        Date,
        Time
    };
    static Kind kindOf(short sqlType);

    // The type for a value without a declaration: text as wide text, whole numbers as BIGINT,
    // floating point as FLOAT, bytes as VARBINARY, dates and times as DATETIME. A null of a
    // known kind keeps its kind; a QVariant without any is VARCHAR, which the server converts
    // to every type but binary.
    static OdbcType forValue(const QVariant& value);
};

// The parameters of one ODBC call: their buffers, bound to the statement, live as long as this
// object, so that output values can be read after every result of the call has been drained.
// Text is bound as UTF-16 (a null QString as empty text, never as NULL), decimals as their
// digits at the declared scale, so the server stores the amount the client computed.
class OdbcParameters
{
public:
    enum class Direction
    {
        In,
        InOut,
        Out
    };

    // Throws DatabaseError with the driver's text when the driver refuses the binding.
    void bind(void* statement, int position, const QVariant& value, const OdbcType& type,
              Direction direction = Direction::In);
    // The value of an InOut or Out parameter after the call; null when the server sent NULL.
    QVariant value(int position) const;

private:
    struct Slot
    {
        int position = 0;
        short cType = 0;
        short sqlType = 0;
        QByteArray buffer;
        qint64 indicator = 0; // an SQLLEN
    };
    const Slot* slot(int position) const;

    std::deque<Slot> m_slots; // a deque keeps every buffer and indicator where the driver saw it
};
