/*
 * Checks that file names survive the way from native bytes to UTF-16 and back, even where the
 * bytes are not UTF-8.
 */
#include "app/native_text.h"

#include <gtest/gtest.h>

namespace {

TEST(NativeTextTest, ValidUtf8RoundTrips) {
  const std::string bytes = "a/\xC3\xA9/\xE2\x82\xAC/\xF0\x9F\x98\x80.pdf";
  const std::u16string text = NativeToUtf16(bytes);
  EXPECT_EQ(text, u"a/\u00e9/\u20ac/\U0001F600.pdf");
  EXPECT_EQ(Utf16ToNative(text), bytes);
}

TEST(NativeTextTest, BytesThatAreNotUtf8SurviveTheRoundTrip) {
  const std::string cases[] = {
      std::string("\xFF\xFE", 2),
      std::string("caf\xE9.pdf"),          // Latin-1
      std::string("\xC0\xAF"),             // overlong '/'
      std::string("\xED\xA0\x80"),         // an encoded surrogate
      std::string("\xE2\x82"),             // cut short
      std::string("\xF4\x90\x80\x80"),     // above U+10FFFF
      std::string("a\0b", 3),
  };
  for (const std::string& bytes : cases) {
    EXPECT_EQ(Utf16ToNative(NativeToUtf16(bytes)), bytes);
  }
  // Pins down the escape itself: U+DC00 + E9 = U+DCE9. The round trips above would pass with
  // another reversible scheme too.
  EXPECT_EQ(NativeToUtf16("caf\xE9"), u"caf\xDCE9");
}

TEST(NativeTextTest, LoneSurrogatesWithoutAByteBecomeReplacement) {
  EXPECT_EQ(Utf16ToNative(u"a\xD800" "b"), "a\xEF\xBF\xBD" "b");
  // U+DC10 would stand for byte 10, which is valid UTF-8 by itself and never needs the escape, so
  // it is replaced like other lone surrogates.
  EXPECT_EQ(Utf16ToNative(std::u16string(1, char16_t{0xDC10})), "\xEF\xBF\xBD");
  EXPECT_EQ(Utf16ToNative(std::u16string(1, char16_t{0xDBFF})), "\xEF\xBF\xBD");
}

}  // namespace
