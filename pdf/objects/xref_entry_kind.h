// Entry kinds of the cross-reference data, one byte per object number: what the reader
// records and what a save asks of its source.
#pragma once

#include <cstdint>

inline constexpr uint8_t kXRefKindFree = 0;        // free or unknown; offset 0
inline constexpr uint8_t kXRefKindFile = 1;        // stored at a file position
inline constexpr uint8_t kXRefKindCompressed = 2;  // stored in an object stream (offset = its number)
inline constexpr uint8_t kXRefKindObjStream = 255; // an object stream named by a kind-2 entry
