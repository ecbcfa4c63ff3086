// Hexadecimal digits as the engine reads and writes them: one place for names, hex strings,
// the hex filters and every other hexadecimal text.
#pragma once

#include <cstdint>

// Digits by value, for writing.
inline constexpr char kQZ_UpperHexDigits[] = "0123456789ABCDEF";
inline constexpr char kQZ_LowerHexDigits[] = "0123456789abcdef";

// Value of a hex digit of either case, or -1.
constexpr int QZ_HexDigitValue(uint8_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
