#include "pdf/writer/number_syntax.h"

#include <charconv>
#include <cmath>

#include "pdf/objects/scalar_objects.h"

size_t PDF_RealSyntax(float value, char (&out)[kMaxNumberSyntax]) {
  if (!std::isfinite(value) || value == 0.0f) {
    // Negative zero too: "-0" is no PDF number.
    out[0] = '0';
    return 1;
  }
  const std::to_chars_result written =
      std::to_chars(out, out + kMaxNumberSyntax, value, std::chars_format::fixed);
  if (written.ec != std::errc()) return 0;
  size_t length = static_cast<size_t>(written.ptr - out);
  // Past the 64-bit range digits alone would read back as an overflowed integer, that is 0;
  // the point keeps them a real. Such floats are whole numbers, written without one.
  if (std::fabs(value) >= 0x1p63f && length < kMaxNumberSyntax) out[length++] = '.';
  return length;
}

size_t PDF_NumberSyntax(const CPDF_NumberObj& number, char (&out)[kMaxNumberSyntax]) {
  if (!number.IsInteger()) return PDF_RealSyntax(number.RealValue(), out);
  const std::to_chars_result written =
      std::to_chars(out, out + kMaxNumberSyntax, number.IntValue());
  return written.ec == std::errc() ? static_cast<size_t>(written.ptr - out) : 0;
}
