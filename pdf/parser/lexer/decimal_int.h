// The decimal-integer rule of object numbers, generations and cross-reference fields.
#pragma once

#include <cstdint>

#include "base/byte_view.h"

// An optional leading "-" (a leading "+" gives 0), then decimal digits up to the first other
// byte, accumulated with wrap-around; no overflow check, by design of the format's readers.
template <typename UInt>
UInt PDF_DecimalAccumulate(CQZ_ByteView text) {
  int i = 0;
  const bool negative = text.GetLength() > 0 && text[0] == '-';
  if (negative) ++i;
  UInt value = 0;
  for (; i < text.GetLength() && text[i] >= '0' && text[i] <= '9'; ++i)
    value = static_cast<UInt>(value * 10u + static_cast<UInt>(text[i] - '0'));
  return negative ? static_cast<UInt>(UInt{0} - value) : value;
}

inline int32_t PDF_DecimalToInt32(CQZ_ByteView text) {
  return static_cast<int32_t>(PDF_DecimalAccumulate<uint32_t>(text));
}
inline int64_t PDF_DecimalToInt64(CQZ_ByteView text) {
  return static_cast<int64_t>(PDF_DecimalAccumulate<uint64_t>(text));
}
