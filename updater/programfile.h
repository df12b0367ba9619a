#pragma once

#include <QString>

class QFileDevice;

// What the installer and the backup need of the operating system to replace a program file
// without ever leaving a half-written one under its name. The Linux implementation is in
// programfile_linux.cpp; each system brings its own file.
namespace ProgramFile {

enum class LinkResult
{
    Linked,
    NameTaken,  // something already has the new name; nothing changed
    Unsupported // the file system keeps no second names (or refused this one)
};

// Gives the existing file a second name, so that both names reach the same bytes.
LinkResult addName(const QString& existing, const QString& newName);
// Writes what the file holds through to the disk; false with the reason when that fails.
bool syncToDisk(QFileDevice& file, QString* error);
// Puts source in the place of target in one step: target names either its old file or the
// whole new one, whatever happens meanwhile. False with the reason when that fails.
bool replace(const QString& source, const QString& target, QString* error);
// Makes the folder's last changes of names durable.
void syncFolder(const QString& folder);

} // namespace ProgramFile
