/*
 * Makes the key pair, writes a manifest and its signature beside a release file, and checks such a
 * set. The signature covers the manifest text and the manifest's hash covers the file, so
 * verifyRelease() has to test both links. ReleaseManifest and SignatureVerifier also serve the
 * release check, so both sides read the same format. Failures come back as false or an empty
 * array, with the reason in error where a method takes one.
 */
#include "signingtool.h"

#include "releasemanifest.h"
#include "signatureverifier.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <sodium.h>

namespace {
// Returns false so that a caller can store the reason and give up in one statement. A null error
// is allowed.
bool fail(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

bool readFile(const QString& path, QByteArray* data, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(error, path + QStringLiteral(": ") + file.errorString());
    *data = file.readAll();
    return true;
}

bool writeFile(const QString& path, const QByteArray& data, QString* error)
{
    // QSaveFile writes to a temporary file that replaces the target on commit(), so a failure
    // leaves an earlier file as it was. An error in write() is remembered and makes commit() fail.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(error, path + QStringLiteral(": ") + file.errorString());
    file.write(data);
    if (!file.commit())
        return fail(error, path + QStringLiteral(": ") + file.errorString());
    return true;
}

QByteArray readSecretKey(const QString& path, QString* error)
{
    QByteArray text;
    if (!readFile(path, &text, error))
        return {};
    const auto decoded =
        QByteArray::fromBase64Encoding(text.trimmed(), QByteArray::AbortOnBase64DecodingErrors);
    // Callers take an empty result for failure; a valid key has 64 bytes and cannot be mistaken
    // for it.
    if (!decoded || decoded.decoded.size() != crypto_sign_SECRETKEYBYTES) {
        fail(error, path + QStringLiteral(": not a secret key file"));
        return {};
    }
    return decoded.decoded;
}
} // namespace

bool SigningTool::generateKey(const QString& secretKeyPath, QString* publicKey, QString* error)
{
    if (sodium_init() < 0)
        return fail(error, QStringLiteral("libsodium could not start"));
    if (QFileInfo::exists(secretKeyPath))
        return fail(error, secretKeyPath + QStringLiteral(" exists; it is not replaced"));

    unsigned char pk[crypto_sign_PUBLICKEYBYTES];
    unsigned char sk[crypto_sign_SECRETKEYBYTES];
    crypto_sign_keypair(pk, sk);
    const QByteArray secret = QByteArray(reinterpret_cast<const char*>(sk), sizeof sk).toBase64() + '\n';
    // The raw key is wiped from the stack once its text exists; the compiler may drop a plain
    // memset here, but not this call.
    sodium_memzero(sk, sizeof sk);

    QFile file(secretKeyPath);
    // NewOnly: a key file that appeared meanwhile is not overwritten either.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFile::ReadOwner | QFile::WriteOwner))
        return fail(error, secretKeyPath + QStringLiteral(": ") + file.errorString());
    // Flushing now lets a full disk show as an error before the public key is handed out; closing
    // in the destructor could not report it.
    if (file.write(secret) != secret.size() || !file.flush())
        return fail(error, secretKeyPath + QStringLiteral(": ") + file.errorString());
    *publicKey = QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(pk), sizeof pk).toBase64());
    return true;
}

QByteArray SigningTool::publicKeyOf(const QString& secretKeyPath, QString* error)
{
    const QByteArray secretKey = readSecretKey(secretKeyPath, error);
    if (secretKey.isEmpty())
        return {};
    QByteArray publicKey(crypto_sign_PUBLICKEYBYTES, '\0');
    // An Ed25519 secret key in libsodium's format contains its public key, so the one file is
    // enough.
    crypto_sign_ed25519_sk_to_pk(reinterpret_cast<unsigned char*>(publicKey.data()),
                                 reinterpret_cast<const unsigned char*>(secretKey.constData()));
    return publicKey;
}

QByteArray SigningTool::sign(const QByteArray& data, const QByteArray& secretKey)
{
    // The length is checked because libsodium reads the key through a bare pointer.
    if (sodium_init() < 0 || secretKey.size() != crypto_sign_SECRETKEYBYTES)
        return {};
    unsigned char signature[crypto_sign_BYTES];
    crypto_sign_detached(signature, nullptr, reinterpret_cast<const unsigned char*>(data.constData()),
                         static_cast<unsigned long long>(data.size()),
                         reinterpret_cast<const unsigned char*>(secretKey.constData()));
    return QByteArray(reinterpret_cast<const char*>(signature), sizeof signature);
}

bool SigningTool::signRelease(const QString& filePath, const ReleaseNumber& release,
                              const QString& secretKeyPath, QString* error)
{
    const QByteArray secretKey = readSecretKey(secretKeyPath, error);
    if (secretKey.isEmpty())
        return false;
    QByteArray data;
    if (!readFile(filePath, &data, error))
        return false;

    // The same bytes are written and signed, since one changed byte, even in a line ending, would
    // break the signature. The signature is written second, and not at all when the manifest could
    // not be written.
    const QByteArray manifest =
        ReleaseManifest::describe(QFileInfo(filePath).fileName(), release, data).toText();
    return writeFile(manifestPathOf(filePath), manifest, error) &&
           writeFile(signaturePathOf(filePath), sign(manifest, secretKey).toBase64() + '\n', error);
}

bool SigningTool::verifyRelease(const QString& filePath, const QString& publicKey, QString* summary,
                                QString* error)
{
    const SignatureVerifier verifier(SignatureVerifier::decodePublicKey(publicKey));
    if (!verifier.hasKey())
        return fail(error, QStringLiteral("not a public key: ") + publicKey);
    QByteArray data;
    QByteArray manifestText;
    QByteArray signatureText;
    // Reading stops at the first file that fails, so error names that file.
    if (!readFile(filePath, &data, error) || !readFile(manifestPathOf(filePath), &manifestText, error) ||
        !readFile(signaturePathOf(filePath), &signatureText, error))
        return false;
    // The signature comes first: the manifest's fields and its hash prove nothing about the file
    // until the text itself is known to be signed.
    if (!verifier.verify(manifestText, SignatureVerifier::decodeSignature(signatureText)))
        return fail(error, manifestPathOf(filePath) + QStringLiteral(": signature does not match"));
    const std::optional<ReleaseManifest> manifest = ReleaseManifest::parse(manifestText);
    if (!manifest)
        return fail(error, manifestPathOf(filePath) + QStringLiteral(": not a release manifest"));
    if (!manifest->describes(data))
        return fail(error, filePath + QStringLiteral(": not the file the manifest describes"));
    *summary = manifest->programName() + QStringLiteral(" release ") + manifest->release().text();
    return true;
}
