#include "pdf/syntax/number_syntax.h"

#include <charconv>

#include "pdf/objects/scalar_objects.h"

size_t PDF_NumberSyntax(const CPDF_NumberObj& number, char (&out)[kMaxNumberSyntax]) {
  if (!number.IsInteger()) return QZ_RealSyntax(number.RealValue(), out);
  const std::to_chars_result written =
      std::to_chars(out, out + kMaxNumberSyntax, number.IntValue());
  return written.ec == std::errc() ? static_cast<size_t>(written.ptr - out) : 0;
}
