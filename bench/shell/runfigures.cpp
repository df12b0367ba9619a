/*
 * Reduces repeated measurements to a median and prints them as text.
 */
#include "runfigures.h"

#include <QStringList>
#include <algorithm>

namespace RunFigures {

double median(QList<double> values)
{
    // The list is a copy, so the caller's order survives.
    std::sort(values.begin(), values.end());
    const qsizetype middle = values.size() / 2;
    // Needs at least one value. For 1, 2, 4, 9 the middle is 2, giving (2 + 4) / 2 = 3.
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

QString list(const QList<double>& values, int decimals)
{
    QStringList texts;
    for (double value : values)
        texts << QString::number(value, 'f', decimals);
    return texts.join(QStringLiteral(" "));
}

} // namespace RunFigures
