#include "odbcparameters.h"

#include "odbcerror.h"
#include "odbctext.h"
#include "parametervalue.h"

#include <QDateTime>

#include "odbcapi.h"

#include <cstring>

static_assert(sizeof(SQLLEN) == sizeof(qint64), "indicators are stored as SQLLEN");

namespace {

template <typename T> QByteArray bytesOf(const T& value)
{
    return QByteArray(reinterpret_cast<const char*>(&value), int(sizeof(T)));
}

template <typename T> T fromBytes(const QByteArray& bytes)
{
    T value{};
    std::memcpy(&value, bytes.constData(), qMin<size_t>(sizeof(T), size_t(bytes.size())));
    return value;
}

// SQL Server's `time` as Microsoft's driver and FreeTDS describe it (SQL_SS_TIME2 of Microsoft's
// header, which unixODBC does not ship).
constexpr short sqlServerTime = -154;

// Room for an output value of a type whose length the declaration leaves open.
constexpr qulonglong openLength = 8000;

} // namespace

OdbcType::Kind OdbcType::kindOf(short sqlType)
{
    switch (sqlType) {
    case SQL_BIT:
    case SQL_TINYINT:
    case SQL_SMALLINT:
    case SQL_INTEGER:
    case SQL_BIGINT:
        return Kind::Integer;
    case SQL_DECIMAL:
    case SQL_NUMERIC:
        return Kind::Decimal;
    case SQL_REAL:
    case SQL_FLOAT:
    case SQL_DOUBLE:
        return Kind::Float;
    case SQL_BINARY:
    case SQL_VARBINARY:
    case SQL_LONGVARBINARY:
        return Kind::Binary;
    case SQL_TYPE_TIMESTAMP:
    case SQL_TIMESTAMP: // a catalogue that answers in ODBC 2 types
    case SQL_DATETIME:
        return Kind::Timestamp;
    case SQL_TYPE_DATE:
        return Kind::Date;
    case SQL_TYPE_TIME:
    case SQL_TIME:
    case sqlServerTime:
        return Kind::Time;
    default:
        return Kind::Text;
    }
}

OdbcType OdbcType::forValue(const QVariant& value)
{
    if (value.typeId() == QMetaType::QString) {
        // One declared length for all short texts, so the server reuses one plan for them.
        const qulonglong length = qulonglong(value.toString().size());
        return length <= 4000 ? OdbcType{SQL_WVARCHAR, 4000, 0} : OdbcType{SQL_WLONGVARCHAR, length, 0};
    }
    if (value.typeId() == QMetaType::Bool)
        return {SQL_BIT, 1, 0};
    if (ParameterValue::isWholeNumber(value)) {
        const qlonglong number = value.toLongLong();
        return number >= INT_MIN && number <= INT_MAX ? OdbcType{SQL_INTEGER, 10, 0}
                                                      : OdbcType{SQL_BIGINT, 19, 0};
    }
    if (ParameterValue::isFloatingPoint(value))
        return {SQL_DOUBLE, 15, 0};
    if (value.typeId() == QMetaType::QByteArray) {
        const qulonglong length = qMax<qulonglong>(1, qulonglong(value.toByteArray().size()));
        return length <= 8000 ? OdbcType{SQL_VARBINARY, 8000, 0} : OdbcType{SQL_LONGVARBINARY, length, 0};
    }
    if (ParameterValue::isMoment(value))
        return {SQL_TYPE_TIMESTAMP, 23, 3};
    if (!value.isValid())
        return {SQL_VARCHAR, 1, 0};
    return {SQL_WVARCHAR, 4000, 0};
}

void OdbcParameters::bind(void* statement, int position, const QVariant& value, const OdbcType& type,
                          Direction direction)
{
    Slot& slot = m_slots.emplace_back();
    slot.position = position;
    slot.sqlType = type.sqlType;
    const bool output = direction != Direction::In;
    // Text is never NULL; any other value without content is NULL of the declared type.
    const bool isNull = value.typeId() != QMetaType::QString && (!value.isValid() || value.isNull());
    const bool sendInput = direction != Direction::Out && !isNull;
    // An output-only parameter sends nothing; its indicator is left at 0, because a driver may
    // take an indicator of NULL for the type of the value to come (MariaDB's writes it as text).
    slot.indicator = isNull && direction != Direction::Out ? SQL_NULL_DATA : 0;

    using Kind = OdbcType::Kind;
    Kind carrier = OdbcType::kindOf(type.sqlType);
    // A text where the declaration wants a number or a date goes as text; the driver converts
    // it, or reports why it cannot.
    if (sendInput && value.typeId() == QMetaType::QString && carrier != Kind::Text && carrier != Kind::Binary)
        carrier = Kind::Text;

    switch (carrier) {
    case Kind::Integer:
        slot.cType = SQL_C_SBIGINT;
        slot.buffer = bytesOf<SQLBIGINT>(sendInput ? value.toLongLong() : 0);
        break;
    case Kind::Decimal: {
        slot.cType = SQL_C_CHAR;
        // The amount's digits at the declared scale: the server stores what the client computed
        // instead of a binary fraction cut off after the scale.
        QByteArray digits;
        if (sendInput)
            digits = ParameterValue::isFloatingPoint(value)
                         ? QByteArray::number(value.toDouble(), 'f', type.decimalDigits)
                         : value.toString().toLatin1();
        slot.indicator = sendInput ? digits.size() : slot.indicator;
        slot.buffer = digits;
        if (output)
            slot.buffer.resize(qMax<int>(digits.size() + 1, 80));
        break;
    }
    case Kind::Float:
        slot.cType = SQL_C_DOUBLE;
        slot.buffer = bytesOf<double>(sendInput ? value.toDouble() : 0.0);
        break;
    case Kind::Text: {
        slot.cType = SQL_C_WCHAR;
        const QString text = sendInput ? value.toString() : QString();
        slot.buffer = QByteArray(reinterpret_cast<const char*>(text.utf16()), int(text.size() * 2));
        if (sendInput)
            slot.indicator = slot.buffer.size();
        if (output) {
            const qulonglong room =
                type.columnSize > 0 && type.columnSize < 1000000 ? type.columnSize : openLength;
            slot.buffer.resize(int(qMax<qulonglong>(room + 1, qulonglong(text.size()) + 1) * 2));
        }
        break;
    }
    case Kind::Binary: {
        slot.cType = SQL_C_BINARY;
        slot.buffer = sendInput ? value.toByteArray() : QByteArray();
        if (sendInput)
            slot.indicator = slot.buffer.size();
        if (output) {
            const qulonglong room =
                type.columnSize > 0 && type.columnSize < 1000000 ? type.columnSize : openLength;
            slot.buffer.resize(int(qMax<qulonglong>(room, qulonglong(slot.buffer.size()))));
        }
        break;
    }
    case Kind::Timestamp: {
        slot.cType = SQL_C_TYPE_TIMESTAMP;
        SQL_TIMESTAMP_STRUCT moment{};
        if (sendInput) {
            const QDateTime at = ParameterValue::moment(value);
            moment = {SQLSMALLINT(at.date().year()),
                      SQLUSMALLINT(at.date().month()),
                      SQLUSMALLINT(at.date().day()),
                      SQLUSMALLINT(at.time().hour()),
                      SQLUSMALLINT(at.time().minute()),
                      SQLUSMALLINT(at.time().second()),
                      type.decimalDigits >= 3 ? SQLUINTEGER(at.time().msec()) * 1000000u : 0u};
        }
        slot.buffer = bytesOf(moment);
        break;
    }
    case Kind::Date: {
        slot.cType = SQL_C_TYPE_DATE;
        SQL_DATE_STRUCT day{};
        if (sendInput) {
            const QDate date = ParameterValue::moment(value).date();
            day = {SQLSMALLINT(date.year()), SQLUSMALLINT(date.month()), SQLUSMALLINT(date.day())};
        }
        slot.buffer = bytesOf(day);
        break;
    }
    case Kind::Time: {
        slot.cType = SQL_C_TYPE_TIME;
        SQL_TIME_STRUCT time{};
        if (sendInput) {
            const QTime at = ParameterValue::moment(value).time();
            time = {SQLUSMALLINT(at.hour()), SQLUSMALLINT(at.minute()), SQLUSMALLINT(at.second())};
        }
        slot.buffer = bytesOf(time);
        break;
    }
    }

    // Drivers read the length of fixed-size values from the C type; a zero-length buffer still
    // needs an address.
    if (slot.buffer.isEmpty())
        slot.buffer.resize(2);
    const SQLSMALLINT io = direction == Direction::In      ? SQL_PARAM_INPUT
                           : direction == Direction::InOut ? SQL_PARAM_INPUT_OUTPUT
                                                           : SQL_PARAM_OUTPUT;
    const SQLULEN columnSize =
        type.columnSize > 0 ? type.columnSize : qMax<SQLULEN>(1, SQLULEN(slot.buffer.size()));
    const SQLRETURN rc = SQLBindParameter(statement, SQLUSMALLINT(position), io, slot.cType, type.sqlType,
                                          columnSize, type.decimalDigits, slot.buffer.data(),
                                          slot.buffer.size(), reinterpret_cast<SQLLEN*>(&slot.indicator));
    if (!SQL_SUCCEEDED(rc))
        throw OdbcError::fromHandle(SQL_HANDLE_STMT, statement);
}

const OdbcParameters::Slot* OdbcParameters::slot(int position) const
{
    for (const Slot& slot : m_slots)
        if (slot.position == position)
            return &slot;
    return nullptr;
}

QVariant OdbcParameters::value(int position) const
{
    const Slot* bound = slot(position);
    if (!bound || bound->indicator == SQL_NULL_DATA)
        return QVariant();
    const QByteArray& buffer = bound->buffer;
    // The indicator holds the full length, which a too small buffer may have cut short.
    const int length = int(qMin<qint64>(bound->indicator, buffer.size()));
    switch (bound->cType) {
    case SQL_C_SBIGINT:
        return QVariant(qlonglong(fromBytes<SQLBIGINT>(buffer)));
    case SQL_C_DOUBLE:
        return QVariant(fromBytes<double>(buffer));
    case SQL_C_CHAR:
        return QVariant(
            QByteArray(buffer.constData(), qstrnlen(buffer.constData(), uint(length))).toDouble());
    case SQL_C_WCHAR:
        return QVariant(
            QString::fromUtf16(reinterpret_cast<const char16_t*>(buffer.constData()), length / 2));
    case SQL_C_BINARY:
        return QVariant(buffer.left(length));
    case SQL_C_TYPE_TIMESTAMP:
        return QVariant(OdbcText::moment(fromBytes<SQL_TIMESTAMP_STRUCT>(buffer)));
    case SQL_C_TYPE_DATE:
        return QVariant(OdbcText::moment(fromBytes<SQL_DATE_STRUCT>(buffer)));
    case SQL_C_TYPE_TIME:
        return QVariant(OdbcText::moment(fromBytes<SQL_TIME_STRUCT>(buffer)));
    default:
        return QVariant();
    }
}
