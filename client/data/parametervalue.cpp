/*
 * Sorts parameter values by the type the QVariant holds, not by what it could be converted to: the
 * text "5" is no whole number here, and a text with a date in it is no moment.
 */
#include "parametervalue.h"

namespace ParameterValue {

bool isWholeNumber(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}

bool isFloatingPoint(const QVariant& value)
{
    return value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float;
}

bool isMoment(const QVariant& value)
{
    return value.typeId() == QMetaType::QDate || value.typeId() == QMetaType::QDateTime ||
           value.typeId() == QMetaType::QTime;
}

// Meant for values that pass isMoment(); others go through toDateTime(), which is invalid where no
// conversion exists. 14:30 becomes 1899-12-30 14:30:00.
QDateTime moment(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::QDate:
        return QDateTime(value.toDate(), QTime(0, 0));
    case QMetaType::QTime:
        return QDateTime(QDate(1899, 12, 30), value.toTime());
    default:
        return value.toDateTime();
    }
}

} // namespace ParameterValue
