// UTF-8 and UTF-16: the one UTF-8 encoder of the program, and the one mapping between the
// bytes the operating system takes as file names and UTF-16 text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

inline constexpr int kQZ_MaxUtf8Length = 4;
inline constexpr char32_t kQZ_ReplacementChar = 0xFFFD;
inline constexpr char32_t kQZ_MaxCodePoint = 0x10FFFF;

constexpr bool QZ_IsHighSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
constexpr bool QZ_IsLowSurrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }
constexpr char32_t QZ_CombineSurrogates(char32_t high, char32_t low) {
  return 0x10000 + ((high - 0xD800) << 10) + (low - 0xDC00);
}

// Writes `code` (at most 0x10FFFF) as UTF-8 into `out`; returns the number of bytes.
int QZ_EncodeUtf8(char32_t code, uint8_t (&out)[kQZ_MaxUtf8Length]);
// The same, appended to `out`.
void QZ_AppendUtf8(std::string& out, char32_t code);

// File names are bytes and need not be valid UTF-8. In UTF-16 text a name is its UTF-8
// decoded, and each byte that does not start a valid, shortest-form sequence of a scalar value
// is the lone surrogate U+DC00 + byte (U+DC80..U+DCFF), so every name the system hands out
// survives the round trip to UTF-16 and back.
std::u16string QZ_NativeToWide(std::string_view bytes);

// The bytes of `text` as a file name: the inverse of QZ_NativeToWide. A lone surrogate outside
// U+DC80..U+DCFF has no byte form; it is written as U+FFFD and `exact` (when given) is set to
// false, since such text names no file.
std::string QZ_WideToNative(std::u16string_view text, bool* exact = nullptr);
