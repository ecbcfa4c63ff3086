/*
 * Slices, searches and orders borrowed text in place; a slice points into the same storage and
 * lives no longer than it. Out-of-range slice arguments are clamped, not rejected.
 */
#include "base/wide_view.h"

#include <algorithm>

CQZ_WideView CQZ_WideView::Right(int count) const {
  count = std::clamp(count, 0, length_);
  return Mid(length_ - count, count);
}

CQZ_WideView CQZ_WideView::Mid(int start, int count) const {
  start = std::clamp(start, 0, length_);
  // Clamped against what remains after the already clamped start: length 5, start 3, count 10
  // gives 2 units.
  count = std::clamp(count, 0, length_ - start);
  return CQZ_WideView(data_ + start, count);
}

int CQZ_WideView::Find(char16_t c, int start) const {
  for (int i = std::max(start, 0); i < length_; ++i) {
    if (data_[i] == c) return i;
  }
  return -1;
}

int CQZ_WideView::Find(CQZ_WideView sub, int start) const {
  if (start < 0) start = 0;
  // Empty text is found at the start itself, even at the very end.
  if (sub.IsEmpty()) return start <= length_ ? start : -1;
  for (int i = start; i + sub.length_ <= length_; ++i) {
    if (std::equal(sub.data_, sub.data_ + sub.length_, data_ + i)) return i;
  }
  return -1;
}

int CQZ_WideView::Compare(CQZ_WideView other) const {
  const int common = std::min(length_, other.length_);
  for (int i = 0; i < common; ++i) {
    if (data_[i] != other.data_[i]) return data_[i] < other.data_[i] ? -1 : 1;
  }
  if (length_ == other.length_) return 0;
  return length_ < other.length_ ? -1 : 1;
}
