#include "base/byte_view.h"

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
