#include "updatearguments.h"

#include "releasehttp.h"

std::optional<UpdateArguments> UpdateArguments::parse(const QStringList& words, const QString& folder,
                                                      const QString& updaterFileName)
{
    // Words after the fourth are ignored.
    if (words.size() < 4)
        return std::nullopt;
    for (int i = 0; i < 4; ++i) {
        if (words.at(i).isEmpty())
            return std::nullopt;
    }

    const QString& name = words.at(2);
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name == QLatin1String(".") ||
        name == QLatin1String(".."))
        return std::nullopt;
    // Windows treats names differing only in case as one file, so the comparison does too.
    if (name.compare(updaterFileName, Qt::CaseInsensitive) == 0)
        return std::nullopt;

    UpdateArguments arguments;
    arguments.m_first = words.at(0);
    arguments.m_second = words.at(1);
    arguments.m_programName = name;
    // A malformed address only makes an invalid QUrl here; parse still succeeds.
    arguments.m_downloadUrl = QUrl(words.at(3), QUrl::StrictMode);
    arguments.m_folder = folder;
    // programPath() just concatenates: without the separator "C:/B2B" and "a.exe" would give
    // "C:/B2Ba.exe".
    if (!arguments.m_folder.endsWith(QLatin1Char('/')))
        arguments.m_folder += QLatin1Char('/');
    return arguments;
}

QString UpdateArguments::title() const
{
    return distributorName() + QStringLiteral(" B2B Güncellemesi");
}

QUrl UpdateArguments::programFileUrl() const
{
    return ReleaseHttp::programFileUrl(m_downloadUrl, m_programName);
}
