#pragma once

#include <QByteArray>
#include <QString>

// The text of a file a dealer saved from a spreadsheet or an editor, in whatever encoding it came:
// a byte-order mark says UTF-8 or UTF-16 (Excel's "Unicode Text" is UTF-16 LE); otherwise each
// line is UTF-8 where it decodes as UTF-8 and the Turkish Windows code page (1254) where it does
// not, so that one line saved by an older program does not garble the rest.
namespace TextDecoding {

QString decode(const QByteArray& bytes);

// One byte of Windows-1254 (the code page of Turkish Windows and of its older spreadsheets).
QChar fromWindows1254(char byte);

} // namespace TextDecoding
