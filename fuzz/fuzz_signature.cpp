// Signature and key reading: any text decodes to a value of the exact length or to nothing, and
// no decoded signature verifies the input under a key it was not made with.
#include "fuzzinput.h"
#include "signatureverifier.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray text = FuzzInput::bytes(data, size);
    const QByteArray signature = SignatureVerifier::decodeSignature(text);
    FuzzInput::require(signature.isEmpty() || signature.size() == SignatureVerifier::signatureBytes);
    const QByteArray key = SignatureVerifier::decodePublicKey(QString::fromLatin1(text));
    FuzzInput::require(key.isEmpty() || key.size() == SignatureVerifier::publicKeyBytes);
    const SignatureVerifier verifier(QByteArray(SignatureVerifier::publicKeyBytes, '\x5a'));
    FuzzInput::require(!verifier.verify(text, signature));
    SignatureVerifier(key).verify(text, text);
    return 0;
}
