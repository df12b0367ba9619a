#include "dataprotection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <cerrno>
#include <sodium.h>
#include <stdexcept>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

const QByteArray Magic("B2BP\x01", 5);

void requireSodium()
{
    if (sodium_init() < 0)
        throw std::runtime_error("libsodium could not be initialised");
}

std::runtime_error keyError(const QString& text)
{
    return std::runtime_error(text.toStdString());
}

} // namespace

DataProtection::DataProtection() : m_keyFile(defaultKeyFile()) {}

DataProtection::DataProtection(const QString& keyFile, KeyAccess access)
    : m_keyFile(keyFile), m_access(access)
{
}

QString DataProtection::defaultKeyFile()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
        .filePath(QStringLiteral("b2bclient/user-protection.key"));
}

QByteArray DataProtection::loadKey(bool create) const
{
    requireSodium();
    QFile file(m_keyFile);
    bool damaged = false;
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray key = file.read(crypto_aead_xchacha20poly1305_ietf_KEYBYTES + 1);
        file.close();
        if (key.size() == crypto_aead_xchacha20poly1305_ietf_KEYBYTES) {
#ifdef Q_OS_UNIX
            // Only the user may read the key; a looser file left by a copy is tightened.
            struct stat info;
            if (m_access == KeyAccess::UserOnly &&
                ::stat(QFile::encodeName(m_keyFile).constData(), &info) == 0 && (info.st_mode & 077))
                ::chmod(QFile::encodeName(m_keyFile).constData(), S_IRUSR | S_IWUSR);
#endif
            return key;
        }
        // A key of the wrong size (a copy cut short, a file emptied by hand) protects nothing
        // and reads nothing back: it counts as no key, and the next protection replaces it.
        damaged = true;
    }
    if (!create)
        return QByteArray();

    QDir().mkpath(QFileInfo(m_keyFile).absolutePath());
    QByteArray key(crypto_aead_xchacha20poly1305_ietf_KEYBYTES, Qt::Uninitialized);
    crypto_aead_xchacha20poly1305_ietf_keygen(reinterpret_cast<unsigned char*>(key.data()));
    switch (writeKeyFile(key, damaged ? KeyPlacement::Replace : KeyPlacement::OnlyIfMissing)) {
    case KeyWrite::Written:
        return key;
    case KeyWrite::AlreadyThere:
        // Another process made it first: use that one (something there that is no key fails).
        if (const QByteArray theirs = loadKey(false); !theirs.isEmpty())
            return theirs;
        break;
    case KeyWrite::Failed:
        break;
    }
    throw keyError(QStringLiteral("Anahtar dosyası yazılamadı: %1").arg(m_keyFile));
}

DataProtection::KeyWrite DataProtection::writeKeyFile(const QByteArray& key, KeyPlacement placement) const
{
#ifdef Q_OS_UNIX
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
#else
    if (placement == KeyPlacement::OnlyIfMissing && QFileInfo::exists(m_keyFile))
        return KeyWrite::AlreadyThere;
    QSaveFile out(m_keyFile);
    if (!out.open(QIODevice::WriteOnly) || out.write(key) != key.size() || !out.commit())
        return KeyWrite::Failed;
    QFile::setPermissions(m_keyFile, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return KeyWrite::Written;
#endif
}

bool DataProtection::isProtectedForm(const QByteArray& bytes)
{
    return bytes.startsWith(Magic);
}

QByteArray DataProtection::protect(const QByteArray& data, const QByteArray& purpose) const
{
    const QByteArray key = loadKey(true);
    QByteArray nonce(crypto_aead_xchacha20poly1305_ietf_NPUBBYTES, Qt::Uninitialized);
    randombytes_buf(nonce.data(), size_t(nonce.size()));
    QByteArray cipher(data.size() + crypto_aead_xchacha20poly1305_ietf_ABYTES, Qt::Uninitialized);
    unsigned long long cipherLength = 0;
    crypto_aead_xchacha20poly1305_ietf_encrypt(
        reinterpret_cast<unsigned char*>(cipher.data()), &cipherLength,
        reinterpret_cast<const unsigned char*>(data.constData()), size_t(data.size()),
        reinterpret_cast<const unsigned char*>(purpose.constData()), size_t(purpose.size()), nullptr,
        reinterpret_cast<const unsigned char*>(nonce.constData()),
        reinterpret_cast<const unsigned char*>(key.constData()));
    cipher.resize(qsizetype(cipherLength));
    return Magic + nonce + cipher;
}

std::optional<QByteArray> DataProtection::unprotect(const QByteArray& protectedData,
                                                    const QByteArray& purpose) const
{
    const qsizetype headerSize = Magic.size() + crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
    if (protectedData.size() < headerSize + qsizetype(crypto_aead_xchacha20poly1305_ietf_ABYTES) ||
        !protectedData.startsWith(Magic))
        return std::nullopt;
    QByteArray key;
    try {
        key = loadKey(false);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    if (key.isEmpty())
        return std::nullopt;
    const QByteArray nonce = protectedData.mid(Magic.size(), crypto_aead_xchacha20poly1305_ietf_NPUBBYTES);
    const QByteArray cipher = protectedData.mid(headerSize);
    QByteArray plain(cipher.size(), Qt::Uninitialized);
    unsigned long long plainLength = 0;
    if (crypto_aead_xchacha20poly1305_ietf_decrypt(
            reinterpret_cast<unsigned char*>(plain.data()), &plainLength, nullptr,
            reinterpret_cast<const unsigned char*>(cipher.constData()), size_t(cipher.size()),
            reinterpret_cast<const unsigned char*>(purpose.constData()), size_t(purpose.size()),
            reinterpret_cast<const unsigned char*>(nonce.constData()),
            reinterpret_cast<const unsigned char*>(key.constData())) != 0)
        return std::nullopt;
    plain.resize(qsizetype(plainLength));
    return plain;
}
