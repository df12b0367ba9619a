#pragma once

#include "certificatefingerprint.h"
#include "loopbackhttpserver.h"
#include "releasemanifest.h"
#include "signingtool.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QtGlobal>
#include <sodium.h>

// A throwaway Ed25519 key pair in the format the updater and update-sign use.
struct TestKeys
{
    QByteArray publicKey;
    QByteArray secretKey;

    static TestKeys make()
    {
        TestKeys keys;
        if (sodium_init() < 0)
            return keys;
        keys.publicKey.resize(crypto_sign_PUBLICKEYBYTES);
        keys.secretKey.resize(crypto_sign_SECRETKEYBYTES);
        crypto_sign_keypair(reinterpret_cast<unsigned char*>(keys.publicKey.data()),
                            reinterpret_cast<unsigned char*>(keys.secretKey.data()));
        return keys;
    }

    // The text of a ".sig" file for the data.
    QByteArray signatureFile(const QByteArray& data) const
    {
        return SigningTool::sign(data, secretKey).toBase64() + '\n';
    }

    // Puts a release on the server as the distributor publishes it: the file at the path, its
    // manifest at path + ".manifest" and the manifest's signature at path + ".sig".
    void publish(LoopbackHttpServer& server, const QString& path, const QString& programName,
                 const QString& release, const QByteArray& file,
                 const LoopbackHttpServer::Answer& fileAnswer = {}) const
    {
        LoopbackHttpServer::Answer answer = fileAnswer;
        answer.body = file;
        server.setAnswer(path, answer);
        const QByteArray manifest = manifestOf(programName, release, file);
        server.setAnswer(path + QStringLiteral(".manifest"), {200, manifest});
        server.setAnswer(path + QStringLiteral(".sig"), {200, signatureFile(manifest)});
    }

    static QByteArray manifestOf(const QString& programName, const QString& release, const QByteArray& file)
    {
        return ReleaseManifest::describe(programName, *ReleaseNumber::parse(release), file).toText();
    }
};

inline QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

inline bool writeAll(const QString& path, const QByteArray& data)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(data) == data.size();
}

inline QStringList folderEntries(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot | QDir::Dirs, QDir::Name);
}

constexpr QFile::Permissions runnableByOwner = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;

// An installation folder: the updater (a build of it) under the name "Update" and its settings.
inline bool installUpdater(const QString& folder, const QByteArray& settings, const QString& binary)
{
    const QString updater = folder + QStringLiteral("/Update");
    return QFile::copy(binary, updater) && QFile::setPermissions(updater, runnableByOwner) &&
           writeAll(folder + QStringLiteral("/Update.ini"), settings);
}

// A copy of sleep under the client's name, running as the dealer's client for ten minutes.
inline bool startSleepingCopy(QProcess& client, const QString& programPath)
{
    if (!QFile::copy(QStandardPaths::findExecutable(QStringLiteral("sleep")), programPath) ||
        !QFile::setPermissions(programPath, runnableByOwner))
        return false;
    client.start(programPath, {QStringLiteral("600")});
    return client.waitForStarted();
}

#ifdef SIGNED_FIXTURES
// A file that sign-fixtures.sh made at build time: good.exe, altered.exe, other.exe,
// unsigned.exe, signer.pem, signer.der, other.pem.
inline QString signedFixture(const QString& name)
{
    return QStringLiteral(SIGNED_FIXTURES "/") + name;
}

// The SHA-256 fingerprint of one of those certificates, as Update.ini pins it.
inline QByteArray fingerprintOfFixture(const QString& certificate)
{
    QString error;
    const QByteArray fingerprint =
        CertificateFingerprint::ofCertificateFile(signedFixture(certificate), &error);
    if (fingerprint.isEmpty())
        qWarning("%s", qPrintable(error));
    return fingerprint;
}
#endif
