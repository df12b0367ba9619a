#pragma once

#include <QList>
#include <QString>

// Figures of runs repeated to smooth out what else the machine does.
namespace RunFigures {

double median(QList<double> values);
// The figures in the order measured, blank-separated, with the given decimals.
QString list(const QList<double>& values, int decimals);

} // namespace RunFigures
