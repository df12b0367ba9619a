#pragma once

#include "filternode.h"

#include <optional>

// A grid filter kept in a .flt file: UTF-8 JSON holding the tree with typed values, so that a
// saved filter reopens exactly, also on another day or with another locale.
namespace FilterFile {

// Throws std::runtime_error when the file cannot be written.
void save(const QString& path, const FilterNode& filter);
// Nothing when the file cannot be read or does not hold a filter.
std::optional<FilterNode> load(const QString& path);

QByteArray toJson(const FilterNode& filter);
std::optional<FilterNode> fromJson(const QByteArray& json);

} // namespace FilterFile
