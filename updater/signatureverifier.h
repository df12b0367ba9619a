#pragma once

#include <QByteArray>
#include <QString>

// Checks a detached Ed25519 signature (libsodium's crypto_sign_detached) of a downloaded
// program file against the distributor's public key. Signatures travel as one line of
// Base64 text in a file beside the download ("<address>.sig").
class SignatureVerifier
{
public:
    static constexpr int publicKeyBytes = 32;
    static constexpr int signatureBytes = 64;

    explicit SignatureVerifier(const QByteArray& publicKey);

    // False for a key of the wrong length as well, so a missing key rejects every file.
    bool hasKey() const { return m_publicKey.size() == publicKeyBytes; }
    bool verify(const QByteArray& data, const QByteArray& signature) const;

    // Base64 text (blanks around it allowed) to raw bytes of the exact length, else empty.
    static QByteArray decodePublicKey(const QString& text);
    static QByteArray decodeSignature(const QByteArray& text);

private:
    QByteArray m_publicKey;
};
