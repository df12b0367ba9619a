/*
 * Passes the request for grid texts on to the grid text table.
 */
#include "shellwidgets.h"

#include "gridtexttable.h"

namespace ShellWidgets {

void applyGridTexts()
{
    applyGridTextTable();
}

} // namespace ShellWidgets
