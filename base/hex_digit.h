// Hexadecimal digits as the engine reads them: one helper for names, hex strings and the
// hex filters alike.
#pragma once

#include <cstdint>

// Value of a hex digit of either case, or -1.
constexpr int QZ_HexDigitValue(uint8_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
