// The value of a numeric word of PDF syntax, by the number text rule.
#pragma once

#include <cstdint>

#include "base/byte_view.h"

struct CPDF_NumberText {
  bool isInteger = true;
  int64_t integer = 0;
  double real = 0;

  // Text with a "." is a real, valued by ParseRealInDouble. Other text is an integer: an
  // optional sign and the digits up to the first other byte; a value beyond the signed 64-bit
  // range gives 0.
  static CPDF_NumberText Parse(CQZ_ByteView text);
  // A real's value held in double, so that a number read from a file is written back as the
  // decimal it was and products (matrices, text positions) carry no float rounding.
  // Well-formed text (signs, digits, one ".") is converted with correct rounding and every
  // fraction digit, so that the shortest form of any double reads back as that double. Other
  // text is accumulated by the old rule: leading signs skipped, every byte up to the "."
  // taken as a digit, and at most 10 bytes after it as fraction digits (bytes not checked to
  // be digits). Cut to the float range.
  static double ParseRealInDouble(CQZ_ByteView text);
  // A real computed as a float, as the double its shortest decimal form reads back as:
  // 9.9626f becomes 9.9626, not 9.962599754333496, so that it is written with the same digits
  // and composes with content operands like the text did.
  static double WidenReal(float value);
};
