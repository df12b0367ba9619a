#include "programfile.h"

#include <QFile>
#include <QFileDevice>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {
QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}
} // namespace

ProgramFile::LinkResult ProgramFile::addName(const QString& existing, const QString& newName)
{
    if (::link(QFile::encodeName(existing).constData(), QFile::encodeName(newName).constData()) == 0)
        return LinkResult::Linked;
    return errno == EEXIST ? LinkResult::NameTaken : LinkResult::Unsupported;
}

bool ProgramFile::rename(const QString& source, const QString& target)
{
    // QFile::rename never replaces an existing file.
    if (!QFile::rename(source, target))
        return false;
    syncFolder(QFileInfo(target).absolutePath());
    return true;
}

bool ProgramFile::keepsBackupBetweenUpdates()
{
    return true;
}

bool ProgramFile::syncToDisk(QFileDevice& file, QString* error)
{
    if (!file.flush()) {
        *error = file.errorString();
        return false;
    }
    if (::fsync(file.handle()) != 0) {
        *error = systemError();
        return false;
    }
    return true;
}

bool ProgramFile::replace(const QString& source, const QString& target, QString* error)
{
    if (std::rename(QFile::encodeName(source).constData(), QFile::encodeName(target).constData()) == 0)
        return true;
    *error = systemError();
    return false;
}

void ProgramFile::syncFolder(const QString& folder)
{
    const int descriptor = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (descriptor >= 0) {
        ::fsync(descriptor);
        ::close(descriptor);
    }
}
