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
  // A real's value held in double, for content operands, whose products (matrices, text
  // positions) must not carry a float's rounding. Well-formed text (signs, digits, one ".")
  // is converted with correct rounding and every fraction digit, so that the shortest form
  // of any double reads back as that double; other text is accumulated as the rule says. Cut
  // to the float range like Parse.
  static double ParseRealInDouble(CQZ_ByteView text);
  // A real held by a number object (a float) as the double its shortest decimal form reads
  // back as: 9.9626f becomes 9.9626, as a reader of the file's text gets it, not
  // 9.962599754333496, so that it composes with content operands like the text did.
  static double WidenReal(float value);
};
