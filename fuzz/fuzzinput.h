#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <cstdlib>

// What every fuzz target shares: the input as Qt sees it, and a property check that counts as a
// finding (libFuzzer keeps the input that broke it).
namespace FuzzInput {

inline QByteArray bytes(const uint8_t* data, size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

// Outside text arrives as UTF-8 (files, the command line, the dealer's typing).
inline QString text(const uint8_t* data, size_t size)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
}

inline void require(bool holds)
{
    if (!holds)
        std::abort();
}

} // namespace FuzzInput
