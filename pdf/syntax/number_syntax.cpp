#include "pdf/syntax/number_syntax.h"

#include <charconv>
#include <cmath>

#include "pdf/objects/scalar_objects.h"

namespace {

template <typename Real, size_t kRoom>
size_t RealSyntax(Real value, char (&out)[kRoom]) {
  if (!std::isfinite(value) || value == 0) {
    // Negative zero too: "-0" is no PDF number.
    out[0] = '0';
    return 1;
  }
  const std::to_chars_result written =
      std::to_chars(out, out + kRoom, value, std::chars_format::fixed);
  if (written.ec != std::errc()) return 0;
  size_t length = static_cast<size_t>(written.ptr - out);
  // Past the 64-bit range digits alone would read back as an overflowed integer, that is 0;
  // the point keeps them a real. Such values are whole numbers, written without one.
  if (std::fabs(value) >= static_cast<Real>(0x1p63) && length < kRoom) out[length++] = '.';
  return length;
}

}  // namespace

size_t PDF_RealSyntax(float value, char (&out)[kMaxNumberSyntax]) {
  return RealSyntax(value, out);
}

size_t PDF_RealSyntax(double value, char (&out)[kMaxNumberSyntax]) {
  return RealSyntax(value, out);
}

size_t PDF_NumberSyntax(const CPDF_NumberObj& number, char (&out)[kMaxNumberSyntax]) {
  if (!number.IsInteger()) return PDF_RealSyntax(number.RealValue(), out);
  const std::to_chars_result written =
      std::to_chars(out, out + kMaxNumberSyntax, number.IntValue());
  return written.ec == std::errc() ? static_cast<size_t>(written.ptr - out) : 0;
}
