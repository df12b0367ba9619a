#pragma once

#include <QDateTime>
#include <QVariant>

// What kind of value a parameter holds, the same for every driver.
namespace ParameterValue {

// bool and every integer type.
bool isWholeNumber(const QVariant& value);
bool isFloatingPoint(const QVariant& value);
// QDate, QDateTime or QTime.
bool isMoment(const QVariant& value);
// A date at midnight; a time of day on 1899-12-30, the day the ERP stores times of day on.
QDateTime moment(const QVariant& value);

} // namespace ParameterValue
