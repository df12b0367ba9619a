#include "dataprotection.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

// The key file holds the key itself; the file's rights keep it to its user (or to those its
// administrator gave it to).

std::optional<QByteArray> DataProtection::readKeyFile() const
{
    QFile file(m_keyFile);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray key = file.read(crypto_aead_xchacha20poly1305_ietf_KEYBYTES + 1);
    file.close();
    if (key.size() == crypto_aead_xchacha20poly1305_ietf_KEYBYTES) {
        // Only the user may read the key; a looser file left by a copy is tightened.
        struct stat info;
        if (m_access == KeyAccess::UserOnly && ::stat(QFile::encodeName(m_keyFile).constData(), &info) == 0 &&
            (info.st_mode & 077))
            ::chmod(QFile::encodeName(m_keyFile).constData(), S_IRUSR | S_IWUSR);
    }
    return key;
}

DataProtection::KeyWrite DataProtection::writeKeyFile(const QByteArray& key, KeyPlacement placement) const
{
    // The key reaches its name complete or not at all: written and synced under a temporary
    // name, then linked (no other process's key is ever overwritten) or, for a damaged key,
    // renamed over it. A crash in between leaves at most the temporary file, never an empty key.
    const QString folder = QFileInfo(m_keyFile).absolutePath();
    if (m_access == KeyAccess::UserOnly)
        ::chmod(QFile::encodeName(folder).constData(), S_IRWXU);
    QByteArray temporary = QFile::encodeName(m_keyFile + QStringLiteral(".XXXXXX"));
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0)
        return KeyWrite::Failed;
    const bool written = ::write(fd, key.constData(), size_t(key.size())) == key.size() && ::fsync(fd) == 0;
    ::close(fd);
    KeyWrite result = KeyWrite::Failed;
    const QByteArray target = QFile::encodeName(m_keyFile);
    if (written) {
        if (placement == KeyPlacement::Replace)
            result = ::rename(temporary.constData(), target.constData()) == 0 ? KeyWrite::Written
                                                                              : KeyWrite::Failed;
        else if (::link(temporary.constData(), target.constData()) == 0)
            result = KeyWrite::Written;
        else if (errno == EEXIST)
            result = KeyWrite::AlreadyThere;
    }
    ::unlink(temporary.constData());
    if (result == KeyWrite::Written) {
        const int folderFd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
        if (folderFd >= 0) {
            ::fsync(folderFd);
            ::close(folderFd);
        }
    }
    return result;
}
