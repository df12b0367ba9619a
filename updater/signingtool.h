#pragma once

#include "releasenumber.h"

#include <QByteArray>
#include <QString>

// The distributor's side of the release signature: makes the key pair, describes a release
// file in its manifest and signs the manifest before both go on the download server beside the
// file, and checks a published release the way the updater will.
//
// The secret key file holds one line of Base64 (the 64-byte Ed25519 secret key) and is created
// readable by its owner only; it belongs on the release machine, never beside the updater.
class SigningTool
{
public:
    // Creates the secret key file (never overwrites one) and returns the public key in Base64.
    static bool generateKey(const QString& secretKeyPath, QString* publicKey, QString* error);
    // The public key that belongs to the secret key file, raw.
    static QByteArray publicKeyOf(const QString& secretKeyPath, QString* error);
    // Writes "<file>.manifest" beside the file (the program named as the file is, the release,
    // the size and hash of the file) and "<file>.sig", the manifest's detached signature as one
    // line of Base64.
    static bool signRelease(const QString& filePath, const ReleaseNumber& release,
                            const QString& secretKeyPath, QString* error);
    // Checks "<file>.sig" against a Base64 public key, and the file against "<file>.manifest".
    // On success, summary tells the program and the release.
    static bool verifyRelease(const QString& filePath, const QString& publicKey, QString* summary,
                              QString* error);

    static QByteArray sign(const QByteArray& data, const QByteArray& secretKey);
    static QString manifestPathOf(const QString& filePath) { return filePath + QStringLiteral(".manifest"); }
    static QString signaturePathOf(const QString& filePath) { return filePath + QStringLiteral(".sig"); }
};
