// Locale-independent number formatting for everything the engine writes.
#pragma once

#include <cstdint>

#include "base/byte_string.h"

// Room for any number written by the functions below (they write no terminator).
inline constexpr int kQZ_MaxNumberText = 32;

// Options of QZ_IntToText.
inline constexpr uint32_t kQZ_IntSigned = 1;  // read the value as int32, '-' for negatives
inline constexpr uint32_t kQZ_IntHex = 2;     // base 16, digits "0123456789abcdef"
inline constexpr uint32_t kQZ_IntUpper = 4;   // with kQZ_IntHex: "0123456789ABCDEF"

// Writes `value` into `out` (at least kQZ_MaxNumberText bytes); returns the length.
int QZ_IntToText(uint32_t value, uint32_t options, char* out);

// Writes a real with at most 6 fraction digits, no trailing zeros and no exponent: the value
// is scaled by 10 until its rounded magnitude reaches 100000 or the scale reaches 1000000;
// halves round away from zero. 0, NaN and values that round to 0 give "0". Returns the length.
int QZ_RealToText(float value, char* out);

// The same as strings.
CQZ_ByteStr QZ_IntToStr(int32_t value);
CQZ_ByteStr QZ_RealToStr(float value);
