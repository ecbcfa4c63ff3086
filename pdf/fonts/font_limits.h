// Hard limits of the font code. Font dictionaries and CMap streams come from the file, so
// every table they build and every chain they name is bounded here.
#pragma once

#include <cstdint>

// Codespace ranges one CMap may declare; real CMaps use a handful.
inline constexpr int32_t kMaxCMapCodespaceRanges = 256;
// Code-to-CID ranges and single codes one CMap may hold (the largest predefined CMaps hold
// about 20000); entries past the limit are dropped.
inline constexpr int32_t kMaxCMapCidEntries = 262144;
// Overlapping code ranges looked back over when a code is mapped to its CID.
inline constexpr int32_t kMaxCidRangeOverlap = 16;
// CMaps chained through `usecmap` / `UseCMap` below the first one.
inline constexpr int32_t kMaxUseCMapDepth = 8;
// Entries of a `W` or `W2` array that are taken; CIDs are 16-bit, so more says nothing new.
inline constexpr int32_t kMaxCidMetricEntries = 131072;
// The largest CID.
inline constexpr uint32_t kMaxCid = 0xFFFF;
// Bytes of the longest character code.
inline constexpr int32_t kMaxCodeBytes = 4;
// Nesting level above which content is ignored; a Type 3 glyph procedure that would be
// parsed deeper is not parsed, so a glyph that shows itself ends here.
inline constexpr int32_t kMaxType3GlyphLevel = 40;
// Largest metric (width, box edge, in thousandths) kept; far beyond any real glyph, small
// enough that the page code's sums cannot overflow.
inline constexpr double kMaxGlyphMetric = 16777216.0;
