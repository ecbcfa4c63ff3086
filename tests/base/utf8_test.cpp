/*
 * Checks the UTF-8 encoding of single code points and the mapping between native names, which may
 * hold any bytes, and UTF-16. A byte that is not part of valid UTF-8 becomes a lone low surrogate
 * carrying its value, so the name converts back unchanged. The exact flag reports whether the way
 * back was free of replacements.
 */
#include "base/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Utf8Test, EncodesEachLength) {
  // The values sit at the edges of the encoded lengths: 0x7F is the last code with one byte, 0x80
  // the first with two, 0x800 the first with three and 0x10000 the first with four.
  const struct {
    char32_t code;
    std::string bytes;
  } cases[] = {
      {0x41, "A"},
      {0x7F, "\x7F"},
      {0x80, "\xC2\x80"},
      {0x7FF, "\xDF\xBF"},
      {0x800, "\xE0\xA0\x80"},
      {0xFFFD, "\xEF\xBF\xBD"},
      {0x10000, "\xF0\x90\x80\x80"},
      {0x10FFFF, "\xF4\x8F\xBF\xBF"},
  };
  for (const auto& c : cases) {
    std::string out;
    QZ_AppendUtf8(out, c.code);
    EXPECT_EQ(out, c.bytes) << std::hex << static_cast<uint32_t>(c.code);
  }
}

TEST(Utf8Test, NativeNamesInValidUtf8RoundTrip) {
  const std::string bytes = "a/\xC3\xA9/\xE2\x82\xAC/\xF0\x9F\x98\x80.pdf";
  const std::u16string text = QZ_NativeToWide(bytes);
  EXPECT_EQ(text, u"a/\u00e9/\u20ac/\U0001F600.pdf");
  bool exact = false;
  EXPECT_EQ(QZ_WideToNative(text, &exact), bytes);
  EXPECT_TRUE(exact);
}

TEST(Utf8Test, NativeBytesThatAreNotUtf8SurviveTheRoundTrip) {
  const std::string cases[] = {
      std::string("\xFF\xFE", 2),
      std::string("r\xE9sum\xE9.pdf"),     // Latin-1
      std::string("\xC0\xAF"),             // overlong '/'
      std::string("\xED\xA0\x80"),         // an encoded surrogate
      std::string("\xE2\x82"),             // cut short
      std::string("\xF4\x90\x80\x80"),     // above U+10FFFF
      std::string("a\0b", 3),
  };
  for (const std::string& bytes : cases) {
    // Starts as the opposite of the expected result, so a flag that is never written is noticed.
    bool exact = false;
    EXPECT_EQ(QZ_WideToNative(QZ_NativeToWide(bytes), &exact), bytes);
    EXPECT_TRUE(exact);
  }
  // The escape is 0xDC00 plus the byte: 0xDC00 + 0xE9 = 0xDCE9.
  EXPECT_EQ(QZ_NativeToWide("caf\xE9"), u"caf\xDCE9");
}

TEST(Utf8Test, LoneSurrogatesWithoutAByteNameNothing) {
  // 0xDC10 would stand for byte 0x10, which is ASCII and needs no escape. Such units turn into
  // U+FFFD, the bytes EF BF BD, and clear the flag.
  const std::u16string cases[] = {
      u"a\xD800" "b",
      std::u16string(1, char16_t{0xDC10}),  // below the byte escapes
      std::u16string(1, char16_t{0xDBFF}),  // high at the end
  };
  for (const std::u16string& text : cases) {
    bool exact = true;
    const std::string bytes = QZ_WideToNative(text, &exact);
    EXPECT_FALSE(exact);
    EXPECT_NE(bytes.find("\xEF\xBF\xBD"), std::string::npos);
  }
}

}  // namespace
