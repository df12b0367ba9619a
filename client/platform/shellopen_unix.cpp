#include "shellopen.h"

#include <QDesktopServices>
#include <QUrl>

namespace Platform {

bool openAddress(const QString& address)
{
    const QUrl url = QUrl::fromUserInput(address);
    return url.isValid() && QDesktopServices::openUrl(url);
}

} // namespace Platform
