#include "installedprogramentry.h"

// <windows.h> first: the other Windows headers need its types.
#include <windows.h>

#include <QDir>
#include <string>

namespace {

const std::wstring uninstallRoot = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";

// A REG_SZ value of the key; empty when it is missing, of another type or too long for a path.
QString stringValue(HKEY key, const wchar_t* name)
{
    wchar_t buffer[MAX_PATH * 2] = {};
    DWORD type = 0;
    DWORD size = sizeof(buffer) - sizeof(wchar_t);
    if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size) !=
            ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_EXPAND_SZ))
        return {};
    return QString::fromWCharArray(buffer, int(size / sizeof(wchar_t))).remove(QChar(0));
}

// Folders as Windows compares their names: separators either way, no trailing one, any case.
bool sameFolder(const QString& first, const QString& second)
{
    return QString::compare(QDir::cleanPath(QDir::fromNativeSeparators(first)),
                            QDir::cleanPath(QDir::fromNativeSeparators(second)), Qt::CaseInsensitive) == 0;
}

} // namespace

bool InstalledProgramEntry::raiseRelease(const QString& key, const QString& programFolder,
                                         const ReleaseNumber& release)
{
    const std::wstring path = uninstallRoot + key.toStdWString();
    HKEY entry = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_QUERY_VALUE | KEY_SET_VALUE, &entry) !=
        ERROR_SUCCESS)
        return false;
    bool raised = false;
    const QString location = stringValue(entry, L"InstallLocation");
    if (!location.isEmpty() && sameFolder(location, programFolder)) {
        const std::wstring text = release.text().toStdWString();
        raised =
            RegSetValueExW(entry, L"DisplayVersion", 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                           DWORD((text.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
    }
    RegCloseKey(entry);
    return raised;
}
