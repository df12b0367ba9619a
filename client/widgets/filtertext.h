#pragma once

#include "filternode.h"

#include <functional>

// The one-line text of a filter shown in the grid's filter box, such as
// "Ürün Kodu like 'A%' and (Miktar is greater than 2 or Miktar is blank)", in the grid's texts.
namespace FilterText {
QString describe(const FilterNode& filter, const std::function<QString(const QString& field)>& captionOf);
QString valueText(const FilterNode& condition, int index);
} // namespace FilterText
