#include "programfile.h"

// <windows.h> first: the other Windows headers need its types.
#include <windows.h>

#include <QDir>
#include <QFileDevice>
#include <io.h>

namespace {

std::wstring native(const QString& path)
{
    return QDir::toNativeSeparators(path).toStdWString();
}

QString systemError()
{
    wchar_t* text = nullptr;
    FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                       FORMAT_MESSAGE_IGNORE_INSERTS,
                   nullptr, GetLastError(), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    const QString message = text ? QString::fromWCharArray(text).trimmed() : QString();
    LocalFree(text);
    return message;
}

} // namespace

ProgramFile::LinkResult ProgramFile::addName(const QString& existing, const QString& newName)
{
    if (CreateHardLinkW(native(newName).c_str(), native(existing).c_str(), nullptr))
        return LinkResult::Linked;
    const DWORD error = GetLastError();
    return error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS ? LinkResult::NameTaken
                                                                       : LinkResult::Unsupported;
}

bool ProgramFile::syncToDisk(QFileDevice& file, QString* error)
{
    if (!file.flush()) {
        *error = file.errorString();
        return false;
    }
    if (!FlushFileBuffers(reinterpret_cast<HANDLE>(_get_osfhandle(file.handle())))) {
        *error = systemError();
        return false;
    }
    return true;
}

bool ProgramFile::replace(const QString& source, const QString& target, QString* error)
{
    // Write-through: the new name is on the disk when the call returns.
    if (MoveFileExW(native(source).c_str(), native(target).c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    *error = systemError();
    return false;
}

void ProgramFile::syncFolder(const QString&)
{
    // NTFS keeps a folder's names with its journal, and replace() wrote through already.
}
