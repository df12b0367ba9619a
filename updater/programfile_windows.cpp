#include "programfile.h"

#include "nativepath_windows.h"

// <windows.h> first: the other Windows headers need its types.
#include <windows.h>

#include <QFileDevice>
#include <io.h>

namespace {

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

ProgramFile::LinkResult ProgramFile::addName(const QString&, const QString&)
{
    // NTFS keeps second names, but the program path must be freed, not shared: while a copy of
    // the client runs (one of another session, or one that would not end), its file cannot lose
    // its name to the new one, only be renamed. So the backup is the old file moved aside
    // (BackupMover renames it), and the program path is free for the new file.
    return LinkResult::Unsupported;
}

bool ProgramFile::rename(const QString& source, const QString& target)
{
    // Without MOVEFILE_REPLACE_EXISTING an existing target stays; write-through makes the new
    // name durable before the next step.
    return MoveFileExW(nativePath(source).c_str(), nativePath(target).c_str(), MOVEFILE_WRITE_THROUGH);
}

bool ProgramFile::keepsBackupBetweenUpdates()
{
    return false;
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
    if (MoveFileExW(nativePath(source).c_str(), nativePath(target).c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    *error = systemError();
    return false;
}

void ProgramFile::syncFolder(const QString&)
{
    // NTFS keeps a folder's names with its journal, and replace() wrote through already.
}
