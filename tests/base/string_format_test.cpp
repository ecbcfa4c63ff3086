/*
 * Checks printf-style formatting into CQZ_ByteStr: common conversions, results far longer than the
 * format, limits on width and precision, arguments inside the target, and independence from the
 * numeric locale. A refused field makes an error text the whole result.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "base/byte_string.h"

TEST(StringFormat, FormatsLikePrintf) {
  EXPECT_EQ(CQZ_ByteStr::Formatted("%d %s %c %%", -12, "ab", 'x'), "-12 ab x %");
  EXPECT_EQ(CQZ_ByteStr::Formatted("%#x|%08.3f|%-4s|", 255u, 3.14159, "a"), "0xff|0003.142|a   |");
  EXPECT_EQ(CQZ_ByteStr::Formatted("%*d|%.*s", 5, 42, 2, "abcdef"), "   42|ab");
  EXPECT_EQ(CQZ_ByteStr::Formatted("%lld %zu %hhd", -9000000000LL, size_t{7},
                                   static_cast<signed char>(65)),
            "-9000000000 7 65");
  // volatile hides the null from compile-time format checks, so it is passed as a run-time value.
  const char* volatile nullText = nullptr;
  EXPECT_EQ(CQZ_ByteStr::Formatted("%s", nullText), "(null)");
  EXPECT_TRUE(CQZ_ByteStr::Formatted("%s", "").IsEmpty());
}

TEST(StringFormat, EstimateCoversLongItems) {
  const std::string longText(5000, 'q');
  const CQZ_ByteStr s = CQZ_ByteStr::Formatted("<%s>", longText.c_str());
  EXPECT_EQ(s.GetLength(), 5002);
  EXPECT_EQ(CQZ_ByteStr::Formatted("%300s", "x").GetLength(), 300);
  // 1e300 has 301 digits before the point, followed by the point and 200 decimals.
  EXPECT_EQ(CQZ_ByteStr::Formatted("%.200f", 1e300).GetLength(), 301 + 1 + 200);
  // The number itself takes 1 + 1 + 100 + 4 = 106 characters, so the width of 120 decides.
  EXPECT_EQ(CQZ_ByteStr::Formatted("%120.100e", 1.0).GetLength(), 120);
}

TEST(StringFormat, RefusesHugeOrNegativeFields) {
  EXPECT_EQ(CQZ_ByteStr::Formatted("%200000d", 5), "Bad width");
  EXPECT_EQ(CQZ_ByteStr::Formatted("%*d", 200000, 5), "Bad width");
  // printf would read a negative width argument as left alignment and ignore a negative precision;
  // here both are refused.
  EXPECT_EQ(CQZ_ByteStr::Formatted("%*d", -3, 5), "Bad width");
  EXPECT_EQ(CQZ_ByteStr::Formatted("%.200000f", 1.0), "Bad precision");
  EXPECT_EQ(CQZ_ByteStr::Formatted("%.*f", -1, 1.0), "Bad precision");
  EXPECT_EQ(CQZ_ByteStr::Formatted("%131072d", 5).GetLength(), 131072);
}

TEST(StringFormat, ArgumentMayBeTheTargetItself) {
  CQZ_ByteStr s("abc");
  // Both arguments point into the buffer being replaced, so the old text must stay alive until the
  // new one is complete.
  s.Format("%s-%s", s.Data(), s.Data());
  EXPECT_EQ(s, "abc-abc");
}

TEST(StringFormat, NumericLocaleIsC) {
  const char* previous = setlocale(LC_NUMERIC, nullptr);
  // Copied, because later setlocale calls may overwrite the returned string.
  const std::string saved = previous ? previous : "C";
  if (!setlocale(LC_NUMERIC, "de_DE.UTF-8") && !setlocale(LC_NUMERIC, "fr_FR.UTF-8"))
    GTEST_SKIP() << "no locale with a decimal comma";
  const std::string active = setlocale(LC_NUMERIC, nullptr);
  EXPECT_EQ(CQZ_ByteStr::Formatted("%.1f", 1.5), "1.5");
  EXPECT_EQ(setlocale(LC_NUMERIC, nullptr), active);
  setlocale(LC_NUMERIC, saved.c_str());
}
