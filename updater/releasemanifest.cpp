#include "releasemanifest.h"

#include <QCryptographicHash>
#include <QHash>
#include <QList>

#include <algorithm>

namespace {
QByteArray sha256Of(const QByteArray& data)
{
    return QCryptographicHash::hash(data, QCryptographicHash::Sha256);
}

// A plain name of a file in the program folder: no folder part and no control characters (a
// trailing carriage return would otherwise be taken for a line ending when the text is read again).
bool isPlainFileName(const QString& name)
{
    const bool hasControl =
        std::any_of(name.cbegin(), name.cend(), [](QChar c) { return c.category() == QChar::Other_Control; });
    return !name.isEmpty() && !hasControl && !name.contains(QLatin1Char('/')) &&
           !name.contains(QLatin1Char('\\')) && name != QLatin1String(".") && name != QLatin1String("..");
}
} // namespace

ReleaseManifest ReleaseManifest::describe(const QString& programName, const ReleaseNumber& release,
                                          const QByteArray& file)
{
    ReleaseManifest manifest;
    manifest.m_programName = programName;
    manifest.m_release = release;
    manifest.m_size = file.size();
    manifest.m_sha256 = sha256Of(file);
    return manifest;
}

std::optional<ReleaseManifest> ReleaseManifest::parse(const QByteArray& text)
{
    if (text.size() > maximumTextBytes)
        return std::nullopt;
    QHash<QByteArray, QByteArray> values;
    for (QByteArray line : text.split('\n')) {
        // Accepts CRLF line endings as well. The empty piece that split() leaves after the last
        // newline is skipped below.
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.isEmpty())
            continue;
        const qsizetype equals = line.indexOf('=');
        // Refuses a line without '=' (-1) and one with an empty key (0). The line is split at the
        // first '=', so a later one stays in the value.
        if (equals <= 0)
            return std::nullopt;
        const QByteArray key = line.left(equals);
        if (values.contains(key))
            return std::nullopt;
        values.insert(key, line.mid(equals + 1));
    }
    static const QList<QByteArray> keys{"program", "release", "size", "sha256"};
    // Keys are distinct by now, so four of them that include the four expected ones leave no room
    // for an unknown one.
    if (values.size() != keys.size())
        return std::nullopt;
    for (const QByteArray& key : keys) {
        if (!values.contains(key))
            return std::nullopt;
    }

    ReleaseManifest manifest;
    manifest.m_programName = QString::fromUtf8(values.value("program"));
    const std::optional<ReleaseNumber> release =
        ReleaseNumber::parse(QString::fromLatin1(values.value("release")));
    bool sizeRead = false;
    manifest.m_size = values.value("size").toLongLong(&sizeRead);
    const QByteArray hash = values.value("sha256");
    manifest.m_sha256 = QByteArray::fromHex(hash);
    // fromHex() skips characters that are not hexadecimal, hence the comparison after a round
    // trip. With one 'g' among 64 characters, the 63 digits left still give 32 bytes, but toHex()
    // then differs from the text. Upper-case digits pass.
    if (!isPlainFileName(manifest.m_programName) || !release || !sizeRead || manifest.m_size < 0 ||
        hash.size() != 64 || manifest.m_sha256.size() != 32 || manifest.m_sha256.toHex() != hash.toLower())
        return std::nullopt;
    manifest.m_release = *release;
    return manifest;
}

QByteArray ReleaseManifest::toText() const
{
    return "program=" + m_programName.toUtf8() + "\nrelease=" + m_release.text().toLatin1() +
           "\nsize=" + QByteArray::number(m_size) + "\nsha256=" + m_sha256.toHex() + '\n';
}

bool ReleaseManifest::isFor(const QString& programName) const
{
    return m_programName.compare(programName, Qt::CaseInsensitive) == 0;
}

bool ReleaseManifest::describes(const QByteArray& file) const
{
    return hasDigest(file.size(), sha256Of(file));
}

bool ReleaseManifest::hasDigest(qint64 size, const QByteArray& sha256) const
{
    return size == m_size && sha256 == m_sha256;
}
