#pragma once

#include <QVariant>

// Whether a field value is a number (of any width) rather than text, a date or null: numbers are
// right-aligned, formatted by display pictures, compared as numbers and written as number cells.
inline bool isNumericValue(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}
