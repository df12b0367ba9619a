/*
 * Derives an upper-case name of at most 15 characters from the host name, with LOCALHOST when
 * nothing is left.
 */
#include "computername.h"

#include <QSysInfo>

namespace Platform {

QString netbiosName(const QString& hostName)
{
    const QString label = hostName.trimmed().section(QLatin1Char('.'), 0, 0);
    return label.toUpper().left(15);
}

QString computerName()
{
    const QString name = netbiosName(QSysInfo::machineHostName());
    return name.isEmpty() ? QStringLiteral("LOCALHOST") : name;
}

} // namespace Platform
