#include "dataprotection.h"

// <windows.h> first: the other Windows headers need its types.
#include <windows.h>

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <dpapi.h>

// The key file holds the key sealed by Windows' data protection (DPAPI): a user's own key with
// that user's logon secrets, so that no other account (nor a copy of the file on another
// computer) can unseal it; the key of an installation, which every user of the computer reads,
// with the computer's own.
namespace {

// Bound into every sealed key: a blob sealed by another program for its own use is refused.
const QByteArray KeyEntropy("b2bclient:data-protection-key");
// A sealed 32-byte key takes a few hundred bytes; a larger file is not a key file.
constexpr qint64 MaxSealedKey = 4096;

DATA_BLOB blobOf(const QByteArray& bytes)
{
    return DATA_BLOB{DWORD(bytes.size()), reinterpret_cast<BYTE*>(const_cast<char*>(bytes.constData()))};
}

QByteArray takeBlob(DATA_BLOB& blob)
{
    const QByteArray bytes(reinterpret_cast<const char*>(blob.pbData), qsizetype(blob.cbData));
    SecureZeroMemory(blob.pbData, blob.cbData);
    LocalFree(blob.pbData);
    return bytes;
}

} // namespace

std::optional<QByteArray> DataProtection::readKeyFile() const
{
    QFile file(m_keyFile);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray sealed = file.read(MaxSealedKey + 1);
    DATA_BLOB entropy = blobOf(KeyEntropy);
    DATA_BLOB in = blobOf(sealed);
    DATA_BLOB out{};
    // What Windows cannot unseal for this user (a file cut short, written by hand, or sealed by
    // another account) protects nothing this user can read: it counts as a damaged key.
    if (sealed.size() > MaxSealedKey ||
        !CryptUnprotectData(&in, nullptr, &entropy, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out))
        return QByteArray();
    return takeBlob(out);
}

DataProtection::KeyWrite DataProtection::writeKeyFile(const QByteArray& key, KeyPlacement placement) const
{
    if (placement == KeyPlacement::OnlyIfMissing && QFileInfo::exists(m_keyFile))
        return KeyWrite::AlreadyThere;
    DATA_BLOB entropy = blobOf(KeyEntropy);
    DATA_BLOB in = blobOf(key);
    DATA_BLOB out{};
    const DWORD scope = m_access == KeyAccess::AsInstalled ? CRYPTPROTECT_LOCAL_MACHINE : 0;
    if (!CryptProtectData(&in, L"B2BClient", &entropy, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN | scope,
                          &out))
        return KeyWrite::Failed;
    const QByteArray sealed = takeBlob(out);
    // Complete or not at all: QSaveFile writes beside the name and then replaces it.
    QSaveFile file(m_keyFile);
    if (!file.open(QIODevice::WriteOnly) || file.write(sealed) != sealed.size() || !file.commit())
        return KeyWrite::Failed;
    return KeyWrite::Written;
}
