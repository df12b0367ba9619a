/*
 * Encrypts and decrypts byte values with one key, leaving the key file's format to readKeyFile and
 * writeKeyFile. Both directions get the key from loadKey: protect lets it create a missing key,
 * while unprotect only reads, since a new key could not open an old value. A protected value is
 * the magic bytes, the nonce and the ciphertext with its tag, in that order, and unprotect cuts it
 * at the same offsets. The key is read anew on each call, so no key stays in the object.
 */
#include "dataprotection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <sodium.h>
#include <stdexcept>

namespace {

// The length is given explicitly; protect writes these five bytes first, and changing them makes
// values already stored unreadable.
const QByteArray Magic("B2BP\x01", 5);

void requireSodium()
{
    // Repeated calls are fine: sodium_init returns 1 when the library is already initialised, and
    // only a negative result is a failure.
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

// Without create, a missing or damaged key gives an empty array; with create, the result is a full
// key or an exception.
QByteArray DataProtection::loadKey(bool create) const
{
    requireSodium();
    const std::optional<QByteArray> stored = readKeyFile();
    if (stored && stored->size() == crypto_aead_xchacha20poly1305_ietf_KEYBYTES)
        return *stored;
    // A key of the wrong size (a copy cut short, a file emptied by hand) protects nothing
    // and reads nothing back: it counts as no key, and the next protection replaces it.
    const bool damaged = stored.has_value();
    if (!create)
        return QByteArray();

    QDir().mkpath(QFileInfo(m_keyFile).absolutePath());
    QByteArray key(crypto_aead_xchacha20poly1305_ietf_KEYBYTES, Qt::Uninitialized);
    crypto_aead_xchacha20poly1305_ietf_keygen(reinterpret_cast<unsigned char*>(key.data()));
    // Only a damaged key may be overwritten. For a missing one, a key that another process wrote
    // in the meantime must survive, or the values protected with it would be lost.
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

void DataProtection::adoptKeyFile() const
{
    requireSodium();
    // A key file already in this system's form ends here, so a repeated call changes nothing.
    if (const std::optional<QByteArray> stored = readKeyFile();
        stored && stored->size() == crypto_aead_xchacha20poly1305_ietf_KEYBYTES)
        return;
    QFile file(m_keyFile);
    if (!file.open(QIODevice::ReadOnly))
        throw keyError(QStringLiteral("Anahtar dosyası okunamadı: %1").arg(m_keyFile));
    // One byte more than a key is requested so that a longer file shows: 33 bytes or more read as
    // 33 and are refused, not cut to a key.
    const QByteArray key = file.read(crypto_aead_xchacha20poly1305_ietf_KEYBYTES + 1);
    file.close();
    if (key.size() != crypto_aead_xchacha20poly1305_ietf_KEYBYTES)
        throw keyError(QStringLiteral("Anahtar dosyasında bir anahtar yok: %1").arg(m_keyFile));
    // Replace is needed because the file just read already occupies the name.
    if (writeKeyFile(key, KeyPlacement::Replace) != KeyWrite::Written)
        throw keyError(QStringLiteral("Anahtar dosyası yazılamadı: %1").arg(m_keyFile));
}

bool DataProtection::isProtectedForm(const QByteArray& bytes)
{
    return bytes.startsWith(Magic);
}

// The result is 5 + 24 + 16 = 45 bytes longer than the data: 10 bytes become 55.
QByteArray DataProtection::protect(const QByteArray& data, const QByteArray& purpose) const
{
    const QByteArray key = loadKey(true);
    QByteArray nonce(crypto_aead_xchacha20poly1305_ietf_NPUBBYTES, Qt::Uninitialized);
    // Every value gets a fresh random nonce, stored beside it in the clear; repeating one under
    // the same key would break the encryption.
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
    // The shortest valid value is 45 bytes, an empty text with its tag; anything shorter could not
    // be cut into nonce and ciphertext below.
    if (protectedData.size() < headerSize + qsizetype(crypto_aead_xchacha20poly1305_ietf_ABYTES) ||
        !protectedData.startsWith(Magic))
        return std::nullopt;
    QByteArray key;
    try {
        // A failure here becomes an empty result, so the caller sees it just like a value that
        // cannot be read back.
        key = loadKey(false);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    if (key.isEmpty())
        return std::nullopt;
    const QByteArray nonce = protectedData.mid(Magic.size(), crypto_aead_xchacha20poly1305_ietf_NPUBBYTES);
    const QByteArray cipher = protectedData.mid(headerSize);
    // Larger than needed by the tag's 16 bytes; the resize after decryption trims it.
    QByteArray plain(cipher.size(), Qt::Uninitialized);
    unsigned long long plainLength = 0;
    // The result is nonzero when the tag does not match, be it through changed bytes, another key
    // or another purpose.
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
