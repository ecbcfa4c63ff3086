// The searches and comparisons that the byte and the UTF-16 views share: one algorithm over the
// unit type, so that the two views cannot come to disagree.
#pragma once

#include <algorithm>
#include <cstring>

// Clamps `start` and `count` to a text of `length` units.
inline void QZ_ClampSpan(int length, int& start, int& count) {
  start = std::clamp(start, 0, length);
  count = std::clamp(count, 0, length - start);
}

// Index of the first `c` at or after `start`, or -1.
template <typename Unit>
int QZ_FindUnit(const Unit* data, int length, Unit c, int start) {
  for (int i = std::max(start, 0); i < length; ++i) {
    if (data[i] == c) return i;
  }
  return -1;
}

// Index of the first run equal to `sub` at or after `start`, or -1; the empty run is found at
// `start` itself while that lies within the text.
template <typename Unit>
int QZ_FindRun(const Unit* data, int length, const Unit* sub, int subLength, int start) {
  start = std::max(start, 0);
  if (subLength == 0) return start <= length ? start : -1;
  for (int i = start; i + subLength <= length; ++i) {
    if (std::equal(sub, sub + subLength, data + i)) return i;
  }
  return -1;
}

// Unit-wise unsigned comparison, shorter first on a common prefix: <0, 0, >0.
template <typename Unit>
int QZ_CompareUnits(const Unit* a, int aLength, const Unit* b, int bLength) {
  const int common = std::min(aLength, bLength);
  if (common > 0) {
    int diff = 0;
    if constexpr (sizeof(Unit) == 1) {
      diff = std::memcmp(a, b, static_cast<size_t>(common));
    } else {
      const auto mismatch = std::mismatch(a, a + common, b);
      if (mismatch.first != a + common) diff = *mismatch.first < *mismatch.second ? -1 : 1;
    }
    if (diff != 0) return diff < 0 ? -1 : 1;
  }
  if (aLength == bLength) return 0;
  return aLength < bLength ? -1 : 1;
}
