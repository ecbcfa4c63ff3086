#include "base/byte_view.h"

#include <algorithm>

#include "base/text_view_ops.h"

CQZ_ByteView CQZ_ByteView::Right(int count) const {
  count = std::clamp(count, 0, length_);
  return Mid(length_ - count, count);
}

CQZ_ByteView CQZ_ByteView::Mid(int start, int count) const {
  QZ_ClampSpan(length_, start, count);
  return CQZ_ByteView(data_ + start, count);
}

int CQZ_ByteView::Find(char c, int start) const {
  return QZ_FindUnit(data_, length_, c, start);
}

int CQZ_ByteView::Find(CQZ_ByteView sub, int start) const {
  return QZ_FindRun(data_, length_, sub.data_, sub.length_, start);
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
  return QZ_CompareUnits(data_, length_, other.data_, other.length_);
}
