#pragma once

#include "driver.h"

#include <QString>
#include <QVariant>
#include <QVector>

// A statement for a driver that binds by position: the text with a '?' for every `:NAME`, and
// the value of each mark (a name used twice gives its value twice).
struct PositionalStatement
{
    QString text;
    QVector<QVariant> values;

    // Names are matched case-insensitively, as the provider does; throws DatabaseError
    // ("Parameter 'NAME' has no value.") for a name without a value.
    static PositionalStatement from(const QString& statement, const QVector<NamedValue>& parameters);
};
