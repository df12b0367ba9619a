#pragma once

#include <QString>
#include <compare>
#include <optional>

// A release number of the client as the distributor announces it in the directory's APP_VERSION:
// a decimal number such as "2.72" or "2.721". Releases compare as decimals, so 2.8 is newer than
// 2.72 and 2.721 is newer than 2.72, the way the client compares them.
class ReleaseNumber
{
public:
    ReleaseNumber() = default;

    // Digits with an optional point and up to six decimals; anything else is no release number.
    static std::optional<ReleaseNumber> parse(const QString& text);

    // The number as it was written, for the files and the messages.
    QString text() const { return m_text; }

    std::strong_ordering operator<=>(const ReleaseNumber& other) const
    {
        return m_millionths <=> other.m_millionths;
    }
    bool operator==(const ReleaseNumber& other) const { return m_millionths == other.m_millionths; }

private:
    qint64 m_millionths = 0;
    QString m_text = QStringLiteral("0");
};
