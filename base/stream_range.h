// The window that LimitRange opens on a stream's data, shared by every stream that offers one.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>

// Absolute offsets. Streams that lock do so around every call.
struct CQZ_StreamRange {
  // A total for streams that leave the bounds of an unranged read to the device.
  static constexpr int64_t kUnbounded = std::numeric_limits<int64_t>::max();

  bool active = false;
  int64_t start = 0;
  int64_t size = 0;

  // `size` bytes at `offset` lie within `total` bytes.
  static bool Fits(int64_t offset, int64_t size, int64_t total) {
    return offset >= 0 && size >= 0 && offset <= total && size <= total - offset;
  }
  void Set(int64_t offset, int64_t length) {
    active = true;
    start = offset;
    size = length;
  }
  // A refused range leaves the previous one.
  bool Limit(int64_t offset, int64_t length, int64_t total) {
    if (!Fits(offset, length, total)) return false;
    Set(offset, length);
    return true;
  }
  void Reset() { *this = CQZ_StreamRange(); }

  int64_t Relative(int64_t absolute) const { return active ? absolute - start : absolute; }
  int64_t Length(int64_t total) const { return active ? size : total; }
  int64_t End(int64_t total) const { return active ? start + size : total; }

  // Where `count` bytes at the range-relative `offset` begin; false when they run past the
  // range, or past `total` without one.
  bool Locate(int64_t offset, size_t count, int64_t total, int64_t& absolute) const {
    const int64_t limit = Length(total);
    if (offset < 0 || static_cast<uint64_t>(count) > static_cast<uint64_t>(limit) ||
        offset > limit - static_cast<int64_t>(count)) {
      return false;
    }
    absolute = active ? offset + start : offset;
    return true;
  }
};

// How many of `count` bytes at `position` lie before `end`.
inline size_t QZ_CountBefore(int64_t end, int64_t position, size_t count) {
  if (position < 0 || position >= end) return 0;
  return static_cast<size_t>(std::min(static_cast<uint64_t>(count),
                                      static_cast<uint64_t>(end - position)));
}
