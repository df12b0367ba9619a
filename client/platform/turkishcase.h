#pragma once

#include <QString>

// Upper case by Turkish rules (i to İ, ı to I, then Unicode's mapping), the same on every
// system: Qt's locale-aware upper case follows Turkish rules only where it was built with ICU,
// which the Windows build is not.
namespace TurkishCase {

QString upper(const QString& text);

} // namespace TurkishCase
