#pragma once

#include <QString>

// The folder of the client's program file: Login.ini, the picture cache "Temp", the installation
// settings and the updater live there. An installation test points it at a folder of its own.
namespace ProgramFolder {

QString path();
QString filePath(const QString& name);
// The program's own file name without folder, as the updater is told it.
QString programFileName();

// Empty restores the folder of the running program.
void setPath(const QString& folder);
void setProgramFileName(const QString& name);

} // namespace ProgramFolder
