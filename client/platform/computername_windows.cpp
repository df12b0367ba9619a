#include "computername.h"

#include <windows.h>

namespace Platform {

QString computerName()
{
    // Windows keeps the NetBIOS name itself: what the ERP sees of a workstation.
    wchar_t name[MAX_COMPUTERNAME_LENGTH + 1];
    DWORD size = MAX_COMPUTERNAME_LENGTH + 1;
    if (!GetComputerNameW(name, &size) || size == 0)
        return QStringLiteral("LOCALHOST");
    return netbiosName(QString::fromWCharArray(name, int(size)));
}

} // namespace Platform
