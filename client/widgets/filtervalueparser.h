#pragma once

#include "filtermatcher.h"
#include "filtervalues.h"

#include <optional>

// Turns what the user typed or picked in a filter dialog into a filter operand: a picked value
// keeps its stored form; typed numbers are read in the user's locale (or with a decimal point),
// dates as day.month.year with an optional time, or ISO. Nothing when the text is not a value of
// that kind.
std::optional<QVariant> parseFilterValue(const QString& text, ValueKind kind,
                                         const QList<FilterValue>& known = {});
