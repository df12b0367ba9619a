#pragma once

#include <QString>

// Why a reader refuses a dealer's file, as the dealer reads it after the file's name. Every
// refusal is a std::runtime_error with one of these texts.
namespace ReadRefusal {

[[noreturn]] void refuse(const QString& why);
[[noreturn]] void refuseDamaged();

QString damaged();
QString passwordProtected();
// More than the reader takes of one kind: the list is not a dealer's order list.
QString tooManyCells();
QString tooMuchText();
QString columnBeyondLast();
QString documentTypeDefinition();
QString fileTooLarge(qint64 bytes, qint64 limit);
QString outOfMemory();

} // namespace ReadRefusal
