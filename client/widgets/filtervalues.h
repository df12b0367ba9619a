#pragma once

#include "filtermatcher.h"

#include <QList>
#include <QVariant>
#include <functional>

class Dataset;

struct FilterValue
{
    QVariant value;
    QString text;
};

// The distinct non-blank values of a field over the given dataset rows, each with the text the
// grid shows for it, in ascending order (numbers by value, dates by time, texts by the locale's
// collation). The text of a value is taken from the first row holding it.
QList<FilterValue> distinctFilterValues(const Dataset& dataset, int datasetColumn, ValueKind kind,
                                        const QVector<int>& rows,
                                        const std::function<QString(int row)>& textOf);
