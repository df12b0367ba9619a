#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// The SHA-256 of a certificate's DER bytes: how Update.ini names the distributor's code-signing
// certificate, so that the updater on Windows accepts a program file signed by that certificate
// and by no other, whoever else a certificate authority vouches for.
//
//   [CodeSigning]
//   CertificateSha256=<64 hexadecimal digits>
//
// During a change of certificate the key may name the old and the new one, separated by commas.
class CertificateFingerprint
{
public:
    static constexpr int bytes = 32;

    // The fingerprints written in the key: 64 hexadecimal digits each, colons and blanks between
    // the digits allowed (as certificate viewers print them). Nothing when any one is not such a
    // fingerprint, so that a typing error never silently narrows or widens what is accepted.
    static QList<QByteArray> listFromText(const QString& text);
    // The fingerprint of a certificate file, PEM or DER; empty with the reason when the file
    // holds no certificate.
    static QByteArray ofCertificateFile(const QString& path, QString* error);
    static QByteArray ofDer(const QByteArray& der);
    // 64 upper-case hexadecimal digits, as the key holds it.
    static QString toText(const QByteArray& fingerprint);
};
