#pragma once

#include <QtGlobal>

// The fixed values of an OLE2 compound document that its reader and its writer share.
namespace CompoundFormat {

inline constexpr char Magic[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
inline constexpr qsizetype MagicSize = 8;

// The special sector numbers of the allocation tables.
inline constexpr quint32 FreeSector = 0xFFFFFFFF;
inline constexpr quint32 EndOfChain = 0xFFFFFFFE;
inline constexpr quint32 FatSector = 0xFFFFFFFD;
inline constexpr quint32 DifatSector = 0xFFFFFFFC;
// A directory entry's sibling or child that is not there.
inline constexpr quint32 NoEntry = 0xFFFFFFFF;

inline constexpr qsizetype DirectoryEntrySize = 128;
inline constexpr qsizetype MiniSectorSize = 64;
// Streams shorter than this live in the mini stream.
inline constexpr quint32 MiniStreamCutoff = 4096;
// The allocation table sectors the header lists itself; the rest are in DIFAT sectors.
inline constexpr int HeaderDifatEntries = 109;

} // namespace CompoundFormat
