#pragma once

#include "releasenumber.h"

#include <QByteArray>
#include <QMetaType>
#include <QString>
#include <optional>

// What the distributor signs for a release: a few lines of text that bind the program file to
// the program it replaces and to its release number, so that a signed file can neither be put
// in place of another program nor replayed after a newer release was installed.
//
//   program=B2BClient.exe
//   release=2.73
//   size=48211968
//   sha256=<64 hexadecimal digits of the file's SHA-256>
//
// The file travels beside the release as "<file>.manifest"; its signature is "<file>.sig".
class ReleaseManifest
{
public:
    static constexpr int maximumTextBytes = 4096;

    ReleaseManifest() = default;
    // The manifest of a release file as update-sign writes it.
    static ReleaseManifest describe(const QString& programName, const ReleaseNumber& release,
                                    const QByteArray& file);
    // Exactly the four lines above, in any order; anything else (a missing, repeated or
    // unknown line, a name with a folder in it) is no manifest.
    static std::optional<ReleaseManifest> parse(const QByteArray& text);

    QByteArray toText() const;

    QString programName() const { return m_programName; }
    ReleaseNumber release() const { return m_release; }
    qint64 size() const { return m_size; }

    // The program's file name compared as the dealer's system does, ignoring case.
    bool isFor(const QString& programName) const;
    bool describes(const QByteArray& file) const;
    // The same for a file read piece by piece: its size and SHA-256.
    bool hasDigest(qint64 size, const QByteArray& sha256) const;

private:
    QString m_programName;
    ReleaseNumber m_release;
    qint64 m_size = 0;
    QByteArray m_sha256;
};

Q_DECLARE_METATYPE(ReleaseManifest)
