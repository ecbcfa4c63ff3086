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
  return written.ec == std::errc() ? static_cast<size_t>(written.ptr - out) : 0;
}

size_t PDF_NumberSyntax(const CPDF_NumberObj& number, char (&out)[kMaxNumberSyntax]) {
  if (!number.IsInteger()) return PDF_RealSyntax(number.RealValue(), out);
  const std::to_chars_result written =
      std::to_chars(out, out + kMaxNumberSyntax, number.IntValue());
  return written.ec == std::errc() ? static_cast<size_t>(written.ptr - out) : 0;
}
