// The value of a numeric word of PDF syntax, by the number text rule.
#pragma once

#include <cstdint>

#include "base/byte_view.h"

struct CPDF_NumberText {
  bool isInteger = true;
  int64_t integer = 0;
  float real = 0;

  // Text with a "." is a real: leading signs skipped, then every byte up to the "." taken as
  // a digit, and at most 10 bytes after it as fraction digits (bytes are not checked to be
  // digits). Other text is an integer: an optional sign and the digits up to the first other
  // byte; a value beyond the signed 64-bit range gives 0.
  static CPDF_NumberText Parse(CQZ_ByteView text);
};
