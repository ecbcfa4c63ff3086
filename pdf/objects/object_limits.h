// Hard limits of the object model and the document. Every bound that file data can push
// against lives here.
#pragma once

#include <cstdint>

// --- Objects ---

// References followed one after another (a reference whose target is again a reference).
// A longer chain, a loop of references included, counts as one that cannot be followed.
inline constexpr int kMaxReferenceChain = 32;

// Nesting of the recursive object walks (Duplicate, Equivalent): a deeper tree makes
// Duplicate answer none and Equivalent answer false.
inline constexpr int kMaxObjectWalkDepth = 512;

// Bytes compared per read when a file-backed stream takes part in Equivalent.
inline constexpr uint32_t kStreamCompareChunk = 1024;

// --- Object table ---

inline constexpr uint32_t kObjTableBuckets = 1013;
inline constexpr uint32_t kObjTableNodeBlock = 10;
// Slots of the table's index by number: this many, plus so many for each object held. Past
// them, and for numbers from kHeldIndexedNumbers on, objects are looked up in the map, so the
// index costs at most a few slots per object.
inline constexpr uint32_t kHeldIndexedSlots = 4096;
inline constexpr uint32_t kHeldIndexedSlotsPerObject = 8;
inline constexpr uint32_t kHeldIndexedNumbers = 1u << 26;

// --- Page tree ---

// CountPages gives 0 below this depth, so a tree that loops back on itself ends.
inline constexpr int kMaxPageCountDepth = 128;

// A stored `Count` in 1..kMaxTrustedPageCount is taken as it is; any other is recomputed.
// Computed totals are cut to this value, so the page list stays bounded.
inline constexpr int kMaxTrustedPageCount = 0xFFFFE;

// Tree nodes (not pages) one page count may visit. A hostile tree that shares nodes whose
// counts are never trusted would otherwise be walked an exponential number of times; a
// sound tree visits each node once.
inline constexpr int kMaxPageCountVisits = 1 << 18;

// Kids one page count may examine: a node is walked once per count, but a hostile file can
// still list kids by the million. Four times the largest trusted page count, so that a sound
// tree of that size is counted whole.
inline constexpr int64_t kMaxPageCountSteps = int64_t{4} * kMaxTrustedPageCount;

// FindPage gives none below this level.
inline constexpr int kMaxPageFindLevel = 1023;

// Kids that all page look-ups of one document may examine together. Walks resume where the
// last one stopped and failures are remembered, so a sound tree of the largest trusted page
// count, even a binary one looked up page by page backwards, stays below; a hostile tree that
// makes every look-up deep stops here, and only pages already found are answered afterwards.
inline constexpr int64_t kMaxPageFindSteps = int64_t{1} << 25;
