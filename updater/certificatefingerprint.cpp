#include "certificatefingerprint.h"

#include <QCryptographicHash>
#include <QFile>
#include <QRegularExpression>

namespace {
// A certificate of a code-signing chain is a few kilobytes; a file far larger is not one.
constexpr qint64 maximumCertificateFileBytes = 1024 * 1024;

const QByteArray pemBegin = "-----BEGIN CERTIFICATE-----";
const QByteArray pemEnd = "-----END CERTIFICATE-----";

// The first certificate of a PEM file (the signer's, as the release tooling writes it first),
// else the bytes as they are: a DER file.
QByteArray derOf(const QByteArray& file)
{
    const qsizetype begin = file.indexOf(pemBegin);
    if (begin < 0)
        return file;
    const qsizetype bodyStart = begin + pemBegin.size();
    const qsizetype end = file.indexOf(pemEnd, bodyStart);
    if (end < 0)
        return {};
    const auto decoded =
        QByteArray::fromBase64Encoding(file.mid(bodyStart, end - bodyStart).simplified().replace(' ', ""),
                                       QByteArray::AbortOnBase64DecodingErrors);
    return decoded ? decoded.decoded : QByteArray();
}

// An X.509 certificate is one DER SEQUENCE with a long form length that spans the whole rest.
bool looksLikeCertificate(const QByteArray& der)
{
    if (der.size() < 4 || static_cast<unsigned char>(der.at(0)) != 0x30)
        return false;
    const auto lengthBytes = static_cast<unsigned char>(der.at(1));
    if (lengthBytes < 0x81 || lengthBytes > 0x84 || der.size() < 2 + (lengthBytes & 0x7f))
        return false;
    qint64 length = 0;
    for (int i = 0; i < (lengthBytes & 0x7f); ++i)
        length = length * 256 + static_cast<unsigned char>(der.at(2 + i));
    return length + 2 + (lengthBytes & 0x7f) == der.size();
}
} // namespace

QList<QByteArray> CertificateFingerprint::listFromText(const QString& text)
{
    static const QRegularExpression separators(QStringLiteral("[\\s:]"));
    QList<QByteArray> fingerprints;
    for (const QString& part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        QString digits = part;
        digits.remove(separators);
        if (digits.isEmpty())
            continue;
        const QByteArray raw = QByteArray::fromHex(digits.toLatin1());
        // fromHex skips what is not a digit; the length and the round trip tell a clean text.
        if (raw.size() != bytes || QString::fromLatin1(raw.toHex()).compare(digits, Qt::CaseInsensitive) != 0)
            return {};
        fingerprints.append(raw);
    }
    return fingerprints;
}

QByteArray CertificateFingerprint::ofCertificateFile(const QString& path, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = path + QStringLiteral(": ") + file.errorString();
        return {};
    }
    const QByteArray der = derOf(file.read(maximumCertificateFileBytes));
    if (!looksLikeCertificate(der)) {
        *error = path + QStringLiteral(": not a certificate (PEM or DER)");
        return {};
    }
    return ofDer(der);
}

QByteArray CertificateFingerprint::ofDer(const QByteArray& der)
{
    return QCryptographicHash::hash(der, QCryptographicHash::Sha256);
}

QString CertificateFingerprint::toText(const QByteArray& fingerprint)
{
    return QString::fromLatin1(fingerprint.toHex()).toUpper();
}
