/*
 * Decodes Base64 keys and signatures to exact lengths and checks Ed25519 signatures with
 * libsodium. A failed decoding gives an empty array, which verify() refuses by its length.
 */
#include "signatureverifier.h"

#include <sodium.h>

namespace {
QByteArray decodeExact(const QByteArray& text, int length)
{
    // The default decoding would skip invalid characters; this option makes them an error.
    const auto result =
        QByteArray::fromBase64Encoding(text.trimmed(), QByteArray::AbortOnBase64DecodingErrors);
    if (!result || result.decoded.size() != length)
        return {};
    return result.decoded;
}
} // namespace

SignatureVerifier::SignatureVerifier(const QByteArray& publicKey) : m_publicKey(publicKey) {}

bool SignatureVerifier::verify(const QByteArray& data, const QByteArray& signature) const
{
    // libsodium takes the key and the signature without their lengths, so a shorter buffer would
    // be read past its end.
    if (!hasKey() || signature.size() != signatureBytes)
        return false;
    // A library that is already initialised returns 1, so repeated calls pass.
    if (sodium_init() < 0)
        return false;
    return crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(signature.constData()),
                                       reinterpret_cast<const unsigned char*>(data.constData()),
                                       static_cast<unsigned long long>(data.size()),
                                       reinterpret_cast<const unsigned char*>(m_publicKey.constData())) == 0;
}

QByteArray SignatureVerifier::decodePublicKey(const QString& text)
{
    return decodeExact(text.toLatin1(), publicKeyBytes);
}

QByteArray SignatureVerifier::decodeSignature(const QByteArray& text)
{
    return decodeExact(text, signatureBytes);
}
