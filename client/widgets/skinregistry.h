#pragma once

#include "skin.h"

#include <QStringList>
#include <optional>

// The skins the program carries. Names are listed in ascending order by the locale-aware,
// case-sensitive comparison of the user's locale.
namespace SkinRegistry {

QStringList names();
std::optional<Skin> find(const QString& name);
// The main window's design skin.
QString designSkinName();

} // namespace SkinRegistry
