#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// Per-user data protection: bytes protected here can be read back only by the same operating
// system user. The protection is authenticated encryption (XChaCha20-Poly1305) with a key kept
// in a key file that only that user can read; the key file is made at the first protection.
// The purpose text is bound into every protected value, so a value protected for one purpose is
// refused for another.
class DataProtection
{
public:
    // Who may read the key file. A user's own key is kept readable by that user alone (a looser
    // file is tightened); a key shared by the users of an installation keeps the access its
    // administrator gave it.
    enum class KeyAccess
    {
        UserOnly,
        AsInstalled
    };

    // The key file of the signed-in user (under the user's own data folder).
    DataProtection();
    explicit DataProtection(const QString& keyFile, KeyAccess access = KeyAccess::UserOnly);

    QString keyFile() const { return m_keyFile; }
    static QString defaultKeyFile();

    // Throws std::runtime_error when the key file cannot be made or read.
    QByteArray protect(const QByteArray& data, const QByteArray& purpose) const;
    // Nothing when the bytes were not protected by this user for this purpose (or were changed).
    std::optional<QByteArray> unprotect(const QByteArray& protectedData, const QByteArray& purpose) const;

    // Takes a key file that holds the key itself, as the distributor's release machine writes the
    // installation key, into this system's form of a key file (on Windows: sealed by the system),
    // so that what the release machine protected with it reads back here. A key file already in
    // this system's form stays as it is. Throws std::runtime_error when the file holds no key.
    void adoptKeyFile() const;
    // Whether the bytes have the form of a protected value (whether or not they can be read back).
    static bool isProtectedForm(const QByteArray& bytes);

private:
    enum class KeyPlacement
    {
        OnlyIfMissing,
        Replace
    };
    enum class KeyWrite
    {
        Written,
        AlreadyThere,
        Failed
    };

    QByteArray loadKey(bool create) const;
    // The system's part, one file per system: the key as the key file keeps it (nothing when
    // there is no key file to read; bytes of another size when it is damaged), and writing it.
    std::optional<QByteArray> readKeyFile() const;
    KeyWrite writeKeyFile(const QByteArray& key, KeyPlacement placement) const;

    QString m_keyFile;
    KeyAccess m_access = KeyAccess::UserOnly;
};
