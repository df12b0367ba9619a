#pragma once

#include <QByteArray>
#include <QString>

// The client's own text encoding for passwords: each character is one 8-bit unit (code 0 to
// 255), the bits of all units, most significant first, are cut into 6-bit groups and each group
// gives the character at that position of the alphabet. A last short group is filled with zero
// bits on the right; no padding characters are added.
namespace Radix64 {

// The 64 characters in the order of this system.
const QString& alphabet();

// Characters above 255 have no 8-bit unit; they are refused (false in ok) and nothing is encoded.
QString encode(const QString& text, bool* ok = nullptr);
QString encodeBytes(const QByteArray& bytes);

// Reads up to the first character outside the alphabet; pending bits that do not make a whole
// unit are dropped.
QString decode(const QString& text);
QByteArray decodeBytes(const QString& text);

} // namespace Radix64
