#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// The operating system's signature of a program file, checked after the signed manifest has
// vouched for the file's bytes and before anything of the dealer's is closed or replaced. On
// Windows that is the file's Authenticode signature, whose signer certificate must be one that
// Update.ini names (codesignature_windows.cpp); Linux program files carry none, and the signed
// manifest is the whole check there (codesignature_linux.cpp).
namespace CodeSignature {

enum class Verdict
{
    Accepted,    // signed over these very bytes by a certificate Update.ini names
    Unsigned,    // no signature at all
    Altered,     // a signature, but not of these bytes (a changed byte, a broken signature)
    OtherSigner, // a sound signature by a certificate Update.ini does not name
    Refused,     // the system refuses the signer (revoked, expired, distrusted, not for code)
    Unreadable   // the file could not be opened for the check
};

struct Result
{
    Verdict verdict = Verdict::Refused;
    // What the system said, for the distributor's administrator.
    QString detail;
};

// Whether program files of this system carry a signature the updater checks.
bool isChecked();
// Checks the file against the accepted signers' certificate fingerprints (SHA-256 of the DER).
Result verify(const QString& file, const QList<QByteArray>& acceptedSigners);

} // namespace CodeSignature
