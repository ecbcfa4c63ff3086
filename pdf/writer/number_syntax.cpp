#include "pdf/writer/number_syntax.h"

#include <charconv>
#include <cmath>

#include "pdf/objects/scalar_objects.h"

size_t PDF_NumberSyntax(const CPDF_NumberObj& number, char (&out)[kMaxNumberSyntax]) {
  char* const end = out + kMaxNumberSyntax;
  std::to_chars_result written;
  if (number.IsInteger()) {
    written = std::to_chars(out, end, number.IntValue());
  } else if (const float value = number.RealValue(); std::isfinite(value) && value != 0.0f) {
    written = std::to_chars(out, end, value, std::chars_format::fixed);
  } else {
    // Negative zero too: "-0" is no PDF number.
    out[0] = '0';
    return 1;
  }
  return written.ec == std::errc() ? static_cast<size_t>(written.ptr - out) : 0;
}
