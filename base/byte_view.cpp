#include "base/byte_view.h"

#include <algorithm>

CQZ_ByteView CQZ_ByteView::Right(int count) const {
  count = std::clamp(count, 0, length_);
  return Mid(length_ - count, count);
}

CQZ_ByteView CQZ_ByteView::Mid(int start, int count) const {
  start = std::clamp(start, 0, length_);
  count = std::clamp(count, 0, length_ - start);
  return CQZ_ByteView(data_ + start, count);
}

int CQZ_ByteView::Find(char c, int start) const {
  if (start < 0) start = 0;
  for (int i = start; i < length_; ++i) {
    if (data_[i] == c) return i;
  }
  return -1;
}

int CQZ_ByteView::Find(CQZ_ByteView sub, int start) const {
  if (start < 0) start = 0;
  if (sub.IsEmpty()) return start <= length_ ? start : -1;
  for (int i = start; i + sub.length_ <= length_; ++i) {
    if (std::memcmp(data_ + i, sub.data_, static_cast<size_t>(sub.length_)) == 0) return i;
  }
  return -1;
}

int CQZ_ByteView::ReverseFind(char c) const {
  for (int i = length_ - 1; i >= 0; --i) {
    if (data_[i] == c) return i;
  }
  return -1;
}

bool CQZ_ByteView::StartsWith(CQZ_ByteView prefix) const {
  return prefix.length_ <= length_ && Left(prefix.length_) == prefix;
}

bool CQZ_ByteView::EndsWith(CQZ_ByteView suffix) const {
  return suffix.length_ <= length_ && Right(suffix.length_) == suffix;
}

static uint8_t LowerAscii(uint8_t b) { return (b >= 'A' && b <= 'Z') ? b + ('a' - 'A') : b; }

bool CQZ_ByteView::EqualNoCase(CQZ_ByteView other) const {
  if (length_ != other.length_) return false;
  for (int i = 0; i < length_; ++i) {
    if (LowerAscii((*this)[i]) != LowerAscii(other[i])) return false;
  }
  return true;
}

int CQZ_ByteView::Compare(CQZ_ByteView other) const {
  const int common = std::min(length_, other.length_);
  if (common > 0) {
    const int diff = std::memcmp(data_, other.data_, static_cast<size_t>(common));
    if (diff != 0) return diff < 0 ? -1 : 1;
  }
  if (length_ == other.length_) return 0;
  return length_ < other.length_ ? -1 : 1;
}
