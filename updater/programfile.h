#pragma once

#include <QString>

class QFileDevice;

// What the installer and the backup need of the operating system to replace a program file
// without ever leaving a half-written one under its name. The Linux implementation is in
// programfile_linux.cpp, the Windows one in programfile_windows.cpp.
namespace ProgramFile {

enum class LinkResult
{
    Linked,
    NameTaken,  // something already has the new name; nothing changed
    Unsupported // the file system keeps no second names (or refused this one)
};

// Gives the existing file a second name, so that both names reach the same bytes.
LinkResult addName(const QString& existing, const QString& newName);
// Renames the file, never over an existing one, durably (the new name is on the disk when the
// call returns). A running program's file may be renamed on every system.
bool rename(const QString& source, const QString& target);
// Whether the backup of the previous release stays beside the program until an update finds it
// in its way (Linux: it is a second name, and the new file replaces the program path whatever
// runs it). On Windows the file of a running program cannot be replaced, only moved aside, so
// the next update needs the backup's name free and removes the old backup at its start.
bool keepsBackupBetweenUpdates();
// Writes what the file holds through to the disk; false with the reason when that fails.
bool syncToDisk(QFileDevice& file, QString* error);
// Puts source in the place of target in one step: target names either its old file or the
// whole new one, whatever happens meanwhile. False with the reason when that fails.
bool replace(const QString& source, const QString& target, QString* error);
// Makes the folder's last changes of names durable.
void syncFolder(const QString& folder);

} // namespace ProgramFile
