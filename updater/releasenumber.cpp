/*
 * Reads a decimal release number into whole millionths, so that releases compare as integers
 * without rounding.
 */
#include "releasenumber.h"

#include <QRegularExpression>

std::optional<ReleaseNumber> ReleaseNumber::parse(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral("^([0-9]{1,6})(?:\\.([0-9]{1,6}))?$"));
    const QString trimmed = text.trimmed();
    const QRegularExpressionMatch match = pattern.match(trimmed);
    if (!match.hasMatch())
        return std::nullopt;
    ReleaseNumber release;
    // Padding on the right keeps the decimal places: 2.72 gives 2000000 + 720000, 2.721 gives
    // 2721000 and a bare 2 gives 2000000.
    release.m_millionths = match.captured(1).toLongLong() * 1000000 +
                           match.captured(2).leftJustified(6, QLatin1Char('0')).toLongLong();
    release.m_text = trimmed;
    return release;
}
