#pragma once

#include <QString>
#include <QStringList>

// The program-wide skin, as the main window's skin controller holds it: the names of the
// registered skins, the skin in use, and applying a skin to every control of the program.
namespace ShellSkins {

// The main window's design skin.
QString designSkin();
QStringList registeredNames();
QString current();
// A name that is not registered leaves the skin in use.
void apply(const QString& name);

} // namespace ShellSkins
