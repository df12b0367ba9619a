/*
 * Keeps the process-wide pointer to the installed shell services and answers with a do-nothing
 * object while it is null.
 */
#include "shellservices.h"

namespace {

ShellServices*& installed()
{
    static ShellServices* services = nullptr;
    return services;
}

} // namespace

ShellServices& ShellServices::current()
{
    static ShellServices standalone;
    ShellServices* services = installed();
    return services ? *services : standalone;
}

void ShellServices::install(ShellServices* services)
{
    installed() = services;
}
