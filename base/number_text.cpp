#include "base/number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "base/hex_digit.h"

namespace {

constexpr int32_t kRealMaxScale = 1000000;
constexpr int32_t kRealEnoughDigits = 100000;
constexpr uint32_t kRealOverflow = 2147483647;

// Rounds halves away from zero; magnitudes beyond 32 bits become 2147483647.
uint32_t RoundMagnitude(float value) {
  const float rounded = std::round(value);
  // Casting a float beyond the uint32 range is undefined, so infinity and huge values are caught
  // first.
  return rounded >= 2147483648.0f ? kRealOverflow : static_cast<uint32_t>(rounded);
}

int WriteDecimal(uint32_t value, char* out) {
  char digits[kQZ_MaxNumberText];
  int count = 0;
  do {
    digits[count++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  for (int i = 0; i < count; ++i) out[i] = digits[count - 1 - i];
  return count;
}

template <typename Real>
size_t RealSyntax(Real value, char (&out)[kQZ_MaxRealSyntax], double keepPointFrom) {
  if (!std::isfinite(value) || value == 0) {
    out[0] = '0';
    return 1;
  }
  const std::to_chars_result written =
      std::to_chars(out, out + kQZ_MaxRealSyntax, value, std::chars_format::fixed);
  if (written.ec != std::errc()) return 0;
  size_t length = static_cast<size_t>(written.ptr - out);
  const bool whole = std::find(out, written.ptr, '.') == written.ptr;
  if (whole && std::fabs(static_cast<double>(value)) >= keepPointFrom &&
      length < kQZ_MaxRealSyntax) {
    out[length++] = '.';
  }
  return length;
}

}  // namespace

size_t QZ_RealSyntax(float value, char (&out)[kQZ_MaxRealSyntax], double keepPointFrom) {
  return RealSyntax(value, out, keepPointFrom);
}

size_t QZ_RealSyntax(double value, char (&out)[kQZ_MaxRealSyntax], double keepPointFrom) {
  return RealSyntax(value, out, keepPointFrom);
}

int QZ_IntToText(uint32_t value, uint32_t options, char* out) {
  const char* digitSet = (options & kQZ_IntUpper) ? kQZ_UpperHexDigits : kQZ_LowerHexDigits;
  const uint32_t base = (options & kQZ_IntHex) ? 16 : 10;
  int length = 0;
  if ((options & kQZ_IntSigned) && static_cast<int32_t>(value) < 0) {
    out[length++] = '-';
    value = 0u - value;
  }
  char digits[kQZ_MaxNumberText];
  int count = 0;
  do {
    digits[count++] = digitSet[value % base];
    value /= base;
  } while (value != 0);
  while (count > 0) out[length++] = digits[--count];
  return length;
}

int QZ_RealToText(float value, char* out) {
  if (value == 0.0f || std::isnan(value)) {
    out[0] = '0';
    return 1;
  }
  const bool negative = value < 0.0f;
  const float magnitude = std::fabs(value);
  int32_t scale = 1;
  uint32_t scaled = RoundMagnitude(magnitude);
  // 12.5 goes 13, 125, 1250, 12500, 125000 and stops at scale 10000, giving 12 and fraction 5000.
  while (scaled < static_cast<uint32_t>(kRealEnoughDigits) && scale != kRealMaxScale) {
    scale *= 10;
    scaled = RoundMagnitude(static_cast<float>(scale) * magnitude);
  }
  // Tested before the sign is written, so a tiny negative gives 0 without a minus.
  if (scaled == 0) {
    out[0] = '0';
    return 1;
  }
  int length = 0;
  if (negative) out[length++] = '-';
  const uint32_t unit = static_cast<uint32_t>(scale);
  length += WriteDecimal(scaled / unit, out + length);
  uint32_t fraction = scaled % unit;
  if (fraction != 0) {
    out[length++] = '.';
    // Starting at unit / 10 keeps zeros after the point: 0.05 gives 50000 at scale 1000000, hence
    // 0, then 5.
    for (uint32_t place = unit / 10; fraction != 0 && place != 0; place /= 10) {
      out[length++] = static_cast<char>('0' + fraction / place);
      fraction %= place;
    }
  }
  return length;
}

CQZ_ByteStr QZ_IntToStr(int32_t value) {
  char text[kQZ_MaxNumberText];
  return CQZ_ByteStr(text, QZ_IntToText(static_cast<uint32_t>(value), kQZ_IntSigned, text));
}

CQZ_ByteStr QZ_RealToStr(float value) {
  char text[kQZ_MaxNumberText];
  return CQZ_ByteStr(text, QZ_RealToText(value, text));
}
