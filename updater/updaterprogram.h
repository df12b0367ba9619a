#pragma once

#include "tfupdater.h"
#include "updatersettings.h"

#include <functional>

// The Update program from its command line to its end: the arguments, the lock of the folder,
// the settings beside it and the window.
namespace UpdaterProgram {

// Lets a test build of the program change the settings and the window's services before the
// window starts; the shipped program passes nothing.
using Adjustment = std::function<void(const QString& folder, UpdaterSettings&, TFUpdater::Services&)>;

// Exit codes: 0 after the window ended, 2 for unusable arguments, 3 when another updater works.
int run(int argc, char* argv[], const Adjustment& adjust = {});

} // namespace UpdaterProgram
