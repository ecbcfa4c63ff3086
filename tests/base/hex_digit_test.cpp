#include "base/hex_digit.h"

#include <gtest/gtest.h>

#include <string_view>

// Every byte value: the sixteen digits of each case give their value, everything else -1
// (including the neighbours of the digit ranges and bytes above 0x7F).
TEST(HexDigit, EveryByte) {
  constexpr std::string_view kLower = "0123456789abcdef";
  constexpr std::string_view kUpper = "0123456789ABCDEF";
  for (int b = 0; b < 256; ++b) {
    const size_t lower = kLower.find(static_cast<char>(b));
    const size_t upper = kUpper.find(static_cast<char>(b));
    const int expected = lower != std::string_view::npos   ? static_cast<int>(lower)
                         : upper != std::string_view::npos ? static_cast<int>(upper)
                                                           : -1;
    EXPECT_EQ(QZ_HexDigitValue(static_cast<uint8_t>(b)), expected) << "byte " << b;
  }
}
