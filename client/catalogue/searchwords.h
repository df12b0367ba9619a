#pragma once

#include <QChar>
#include <QLocale>
#include <QString>
#include <QStringList>

// Rules of the search box.
namespace SearchWords {

// A typed character in upper case with the Turkish rules: 'i' becomes 'İ', 'ı' becomes 'I',
// every other character goes through the locale's mapping.
QString upperTyped(const QString& typed, const QLocale& locale = QLocale());

// The word search's pieces: n spaces give n + 1 pieces, each without its spaces, so a run of k
// spaces yields k - 1 empty values between two words, a leading space an empty first value and a
// trailing space an empty last value. No space at all gives one piece, the whole text.
QStringList split(const QString& text);

// How many values the several-word search takes.
constexpr int maximumWords = 10;

} // namespace SearchWords
