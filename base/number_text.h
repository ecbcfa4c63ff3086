// Locale-independent number formatting for everything the engine writes.
#pragma once

#include <cstddef>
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

// Room for any real written by QZ_RealSyntax: a sign, the 309 integer digits of the largest
// double and a point, or "0." and the 324 fraction digits of the smallest.
inline constexpr size_t kQZ_MaxRealSyntax = 330;
// Whole numbers of this magnitude or more would read back as an overflowed 64-bit integer.
inline constexpr double kQZ_Int64Bound = 0x1p63;

// The engine's form of every real it writes into PDF syntax: the shortest decimal without
// exponent that reads back as the same value, so that saving changes no value read from a
// file (595.200012207 stays 595.200012207). Zero, negative zero ("-0" is no PDF number) and
// values that are not finite give "0". A whole number of magnitude `keepPointFrom` or more
// keeps a trailing "." so that a reader of narrower integers takes it as the real it is.
// Answers the length.
size_t QZ_RealSyntax(float value, char (&out)[kQZ_MaxRealSyntax],
                     double keepPointFrom = kQZ_Int64Bound);
size_t QZ_RealSyntax(double value, char (&out)[kQZ_MaxRealSyntax],
                     double keepPointFrom = kQZ_Int64Bound);

// The same as strings.
CQZ_ByteStr QZ_IntToStr(int32_t value);
CQZ_ByteStr QZ_RealToStr(float value);
