// Sizes that shape file and memory stream I/O.
#pragma once

#include <cstddef>

// Reads larger than this go to the file system in pieces of this size.
inline constexpr size_t kQZ_FileReadPieceSize = 0x2000000;  // 32 MiB

// Default growth unit of a memory stream.
inline constexpr size_t kQZ_MemoryStreamBlockSize = 0x10000;  // 64 KiB

// Smallest block a memory stream presizes or grows by.
inline constexpr size_t kQZ_MemoryStreamMinBlockSize = 4096;
