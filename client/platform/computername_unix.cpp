/*
 * Shortens the machine's host name through netbiosName, with LOCALHOST when nothing is left of it.
 */
#include "computername.h"

#include <QSysInfo>

namespace Platform {

QString computerName()
{
    const QString name = netbiosName(QSysInfo::machineHostName());
    return name.isEmpty() ? QStringLiteral("LOCALHOST") : name;
}

} // namespace Platform
