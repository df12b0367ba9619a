#include "shellopen.h"

// <windows.h> first: the other Windows headers need its types.
#include <windows.h>

#include <QUrl>
#include <shellapi.h>

namespace Platform {

bool openAddress(const QString& address)
{
    // Web addresses only: the shell's "open" of any other text could start a program.
    const QUrl url = QUrl::fromUserInput(address);
    if (!url.isValid() || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")))
        return false;
    const QString text = url.toString(QUrl::FullyEncoded);
    const auto result = reinterpret_cast<INT_PTR>(ShellExecuteW(
        nullptr, L"open", reinterpret_cast<LPCWSTR>(text.utf16()), nullptr, nullptr, SW_SHOWNORMAL));
    // ShellExecute reports success with a value above 32.
    return result > 32;
}

} // namespace Platform
