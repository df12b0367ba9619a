/*
 * Hands addresses and programs to the desktop through Qt and reports only whether the launch
 * succeeded.
 */
#include "shellopen.h"

#include <QDesktopServices>
#include <QProcess>
#include <QUrl>

namespace Platform {

bool openAddress(const QString& address)
{
    // fromUserInput completes an address typed without a scheme.
    const QUrl url = QUrl::fromUserInput(address);
    return url.isValid() && QDesktopServices::openUrl(url);
}

bool startProgram(const QString& program, const QStringList& arguments, const QString& workingFolder)
{
    return QProcess::startDetached(program, arguments, workingFolder);
}

} // namespace Platform
