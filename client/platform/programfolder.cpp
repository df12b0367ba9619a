/*
 * Answers where the program lives and what it is called, from the running executable unless a
 * non-empty override has been stored.
 */
#include "programfolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {
QString& folderOverride()
{
    static QString folder;
    return folder;
}
QString& nameOverride()
{
    static QString name;
    return name;
}
} // namespace

namespace ProgramFolder {

QString path()
{
    if (!folderOverride().isEmpty())
        return folderOverride();
    return QCoreApplication::applicationDirPath();
}

QString filePath(const QString& name)
{
    return QDir(path()).filePath(name);
}

QString programFileName()
{
    if (!nameOverride().isEmpty())
        return nameOverride();
    return QFileInfo(QCoreApplication::applicationFilePath()).fileName();
}

void setPath(const QString& folder)
{
    // A relative folder is resolved now, so a later change of the current directory does not move
    // it. Empty is kept apart because QDir takes an empty path as the current directory.
    folderOverride() = folder.isEmpty() ? QString() : QDir::cleanPath(QDir(folder).absolutePath());
}

void setProgramFileName(const QString& name)
{
    nameOverride() = name;
}

} // namespace ProgramFolder
