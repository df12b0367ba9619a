#pragma once

#include <QByteArray>
#include <QString>

// The distributor's side of the release signature: makes the key pair, signs a release file
// before it is put on the download server, and checks a signed file the way the updater will.
//
// The secret key file holds one line of Base64 (the 64-byte Ed25519 secret key) and is created
// readable by its owner only; it belongs on the release machine, never beside the updater.
class SigningTool
{
public:
    // Creates the secret key file (never overwrites one) and returns the public key in Base64.
    static bool generateKey(const QString& secretKeyPath, QString* publicKey, QString* error);
    // Writes "<file>.sig" beside the file: its detached signature, one line of Base64.
    static bool signFile(const QString& filePath, const QString& secretKeyPath, QString* signaturePath,
                         QString* error);
    // Checks "<file>.sig" against a Base64 public key.
    static bool verifyFile(const QString& filePath, const QString& publicKey, QString* error);

    static QByteArray sign(const QByteArray& data, const QByteArray& secretKey);
    static QString signaturePathOf(const QString& filePath) { return filePath + QStringLiteral(".sig"); }
};
