/*
 * Runs tables of 32-bit integers and floats through the number formatters and compares the text.
 * Integers arrive as raw unsigned bits, and option flags choose sign, base and letter case; reals
 * come out without an exponent.
 */
#include "base/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

// The formatter returns the number of characters it wrote, and the string is built from that
// count, so out needs no terminator.
std::string IntText(uint32_t value, uint32_t options) {
  char out[kQZ_MaxNumberText];
  return std::string(out, static_cast<size_t>(QZ_IntToText(value, options, out)));
}

}  // namespace

TEST(NumberText, Integers) {
  // The same bits print as -45 with the signed flag and as 2^32 - 45 = 4294967251 without it.
  // 0x80000000 is the edge case, since its magnitude does not fit a signed 32-bit integer.
  struct Case {
    uint32_t value;
    uint32_t options;
    const char* want;
  } cases[] = {
      {0, 0, "0"},
      {0, kQZ_IntSigned, "0"},
      {0, kQZ_IntHex, "0"},
      {123, kQZ_IntSigned, "123"},
      {static_cast<uint32_t>(-45), kQZ_IntSigned, "-45"},
      {static_cast<uint32_t>(-45), 0, "4294967251"},
      {0x80000000u, kQZ_IntSigned, "-2147483648"},
      {0x7FFFFFFFu, kQZ_IntSigned, "2147483647"},
      {0xBEEFu, kQZ_IntHex, "beef"},
      {0xBEEFu, kQZ_IntHex | kQZ_IntUpper, "BEEF"},
      {0xFFFFFFFFu, kQZ_IntHex, "ffffffff"},
      {static_cast<uint32_t>(-255), kQZ_IntSigned | kQZ_IntHex, "-ff"},
  };
  for (const Case& c : cases) EXPECT_EQ(IntText(c.value, c.options), c.want) << c.value;
  EXPECT_EQ(QZ_IntToStr(-7), "-7");
}

TEST(NumberText, Reals) {
  // Results keep about six significant digits and at most six decimals, so 0.0000006 rounds up to
  // 0.000001 and 0.0000004 to 0. Values that round to zero lose their minus sign, those beyond the
  // integer range are clamped, and NaN gives 0.
  struct Case {
    float value;
    const char* want;
  } cases[] = {
      {0.0f, "0"},
      {-0.0f, "0"},
      {1.0f, "1"},
      {-2.0f, "-2"},
      {0.5f, "0.5"},
      {-0.25f, "-0.25"},
      {100000.5f, "100001"},
      {1e-7f, "0"},
      {-1e-7f, "0"},
      {0.0000004f, "0"},
      {0.0000006f, "0.000001"},
      {3.14159274f, "3.14159"},
      {123456.7f, "123457"},
      {99999.95f, "100000"},  // rounds to 100000 before any scaling
      {612.0f, "612"},
      {0.1f, "0.1"},
      {1.5e10f, "2147483647"},
      {-1.5e10f, "-2147483647"},
      {std::numeric_limits<float>::infinity(), "2147483647"},
      {std::nanf(""), "0"},
  };
  for (const Case& c : cases) EXPECT_EQ(QZ_RealToStr(c.value), c.want) << c.value;
}
