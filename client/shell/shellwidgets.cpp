#include "shellwidgets.h"

namespace ShellWidgets {

void applyGridTexts() {}

} // namespace ShellWidgets
