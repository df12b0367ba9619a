/*
 * Reduces a host name to its short form: " kasa.magaza.local " becomes "KASA".
 */
#include "computername.h"

namespace Platform {

QString netbiosName(const QString& hostName)
{
    const QString label = hostName.trimmed().section(QLatin1Char('.'), 0, 0);
    // Upper case comes before the cut because it can lengthen the text (ß becomes SS).
    return label.toUpper().left(15);
}

} // namespace Platform
