/*
 * Checks the UTF-16 string type: buffers shared until a write, trimming, and conversion to and
 * from UTF-8 and code pages. Text that cannot be converted is replaced or dropped rather than
 * reported, so the tables spell out the result for each kind of bad input. Code pages are looked
 * up by number, while the default one follows the process locale.
 */
#include "base/wide_string.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "base/code_page.h"

namespace {

std::string Bytes(const CQZ_ByteStr& s) { return std::string(s.AsView().AsStringView()); }

}  // namespace

TEST(WideStr, SharingAndCopyOnWrite) {
  CQZ_WideStr a(u"abc");
  CQZ_WideStr b(a);
  EXPECT_EQ(a.GetRefCount(), 2);
  // Both already share one buffer, so the assignment must neither add a reference nor lose one.
  a = b;
  EXPECT_EQ(a.GetRefCount(), 2);
  // The first change gives b a buffer of its own; a must still read "abc" after both.
  b += u'd';
  b.Insert(0, u'<');
  EXPECT_EQ(a, u"abc");
  EXPECT_EQ(b, u"<abcd");
  EXPECT_EQ(b.Mid(1, 3), u"abc");
  EXPECT_EQ(b.Right(2), u"cd");
  EXPECT_EQ(b.Find(u'c'), 3);
  EXPECT_EQ(b.Find(CQZ_WideView(u"bc")), 2);
  EXPECT_TRUE(CQZ_WideStr(u"").IsEmpty());
}

TEST(WideStr, TrimRight) {
  CQZ_WideStr s(u"name \t\t");
  CQZ_WideStr copy(s);
  // The buffer is shared with copy, so trimming has to detach s before shortening it.
  s.TrimRight(u" \t");
  EXPECT_EQ(s, u"name");
  EXPECT_EQ(copy, u"name \t\t");
  CQZ_WideStr all(u"   ");
  all.TrimRight(u" ");
  // With nothing left the string gives up its buffer, which shows as a count of 0.
  EXPECT_EQ(all.GetRefCount(), 0);
}

TEST(WideStr, ToUtf8) {
  // An unpaired surrogate becomes U+FFFD and uses up only itself: the 'A' after 0xD800 is still
  // encoded.
  struct Case {
    std::u16string in;
    std::string want;
  } cases[] = {
      {u"A", "A"},
      {u"\u00e9", "\xC3\xA9"},
      {u"\u20ac", "\xE2\x82\xAC"},
      {u"\U0001F600", "\xF0\x9F\x98\x80"},       // surrogate pair: one 4-byte sequence
      {u"\U0010FFFF", "\xF4\x8F\xBF\xBF"},
      {{char16_t{0xD800}, u'A'}, "\xEF\xBF\xBD" "A"},  // high without low
      {{char16_t{0xDC00}, u'A'}, "\xEF\xBF\xBD" "A"},  // lone low
      {{u'A', char16_t{0xDBFF}}, "A\xEF\xBF\xBD"},     // high at the end
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Bytes(CQZ_WideStr(CQZ_WideView(c.in)).ToUTF8()), c.want);
  }
}

TEST(WideStr, FromUtf8) {
  // The decoder gathers the payload bits and, apart from C0 80, does not refuse overlong forms: C1
  // 81 gives (1 << 6) | 1 = 0x41, the letter A. In F8 88 80 80 80 the second byte gives 8 << 18 =
  // 0x200000, which is too large and yields no character.
  struct Case {
    std::string in;
    std::u16string want;
  } cases[] = {
      {"plain", u"plain"},
      {"\xC3\xA9", u"\u00e9"},
      {"\xE2\x82\xAC", u"\u20ac"},
      {"\xF0\x9F\x98\x80", u"\U0001F600"},
      {"\xC0\x80", u"\uFFFD"},                 // overlong zero
      {"\xC1\x81", u"A"},                      // other overlong forms decode as they stand
      {"\xF8\x88\x80\x80\x80", u""},           // 5 bytes: 0x200000 is above U+10FFFF
      {"\xF4\x90\x80\x80", u""},               // 0x110000: dropped
      {"a\x80\xBF" "b", u"ab"},                // stray continuation bytes
      {"a\xFE\xFF" "b", u"ab"},
      {"\xE2\x82" "A", u"A"},                  // ASCII cancels an open sequence
      {"\xE2\xC3\xA9", u"\u00e9"},             // a new lead restarts the sequence
      {"\xE2\x82", u""},                       // truncated at the end
      {"\xFC\x80\x80\x80\x81\x81", u"A"},      // 6-byte form
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CQZ_WideStr::FromUTF8(CQZ_ByteView(c.in)).AsView(), CQZ_WideView(c.want))
        << testing::PrintToString(c.in);
  }
}

TEST(CodePage, SelectsByNumber) {
  // An unsupported number gives null, so callers have to test the result before using it.
  EXPECT_EQ(CQZ_CodePage::Get(1252), nullptr);
  EXPECT_EQ(CQZ_CodePage::Get(0), nullptr);
  for (uint32_t number : {932u, 936u, 949u, 950u}) {
    ASSERT_NE(CQZ_CodePage::Get(number), nullptr);
    EXPECT_EQ(CQZ_CodePage::Get(number)->GetNumber(), number);
  }
}

TEST(CodePage, EastAsianRoundTrips) {
  struct Case {
    uint32_t number;
    std::u16string text;
    std::string bytes;
  } cases[] = {
      {932, u"\u65e5\u672c", "\x93\xFA\x96\x7B"},
      {936, u"\u4e2d\u6587", "\xD6\xD0\xCE\xC4"},
      {949, u"\ud55c", "\xC7\xD1"},
      {950, u"\u4e2d", "\xA4\xA4"},
  };
  for (const Case& c : cases) {
    const CQZ_CodePage* page = CQZ_CodePage::Get(c.number);
    ASSERT_NE(page, nullptr);
    // Each direction is compared with a fixed value, so two errors that cancel out in a round trip
    // would still show.
    EXPECT_EQ(Bytes(page->FromWide(CQZ_WideView(c.text))), c.bytes) << c.number;
    EXPECT_EQ(page->ToWide(CQZ_ByteView(c.bytes)).AsView(), CQZ_WideView(c.text)) << c.number;
  }
}

TEST(CodePage, ReplacesWhatCannotConvert) {
  const CQZ_CodePage* page = CQZ_CodePage::Get(932);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(Bytes(page->FromWide(CQZ_WideView(u"a\u0e01b"))), "a?b");  // Thai is not in CP932
  // 0x82 is a lead byte in this code page, and its second byte is missing at the end of the input.
  EXPECT_EQ(page->ToWide(CQZ_ByteView("a\x82")).AsView(), CQZ_WideView(u"a\uFFFD"));
  EXPECT_TRUE(page->FromWide(CQZ_WideView()).IsEmpty());
}

TEST(CodePage, DefaultFollowsTheLocale) {
  // The name is copied because the next setlocale call may overwrite it, and it is needed at the
  // end: the locale belongs to the whole process and would affect later tests.
  const std::string saved = setlocale(LC_CTYPE, nullptr);
  ASSERT_NE(setlocale(LC_CTYPE, "C"), nullptr);
  EXPECT_EQ(CQZ_WideStr::FromDefaultCodePage("abc"), u"abc");
  // The C locale has no byte for U+00E9, so '?' takes its place.
  EXPECT_EQ(Bytes(CQZ_WideStr(u"a\u00e9").ToDefaultCodePage()), "a?");
  // Not every system has this locale, so the UTF-8 check runs only where it can be set.
  if (setlocale(LC_CTYPE, "C.UTF-8")) {
    EXPECT_EQ(Bytes(CQZ_WideStr(u"a\u00e9").ToDefaultCodePage()), "a\xC3\xA9");
  }
  setlocale(LC_CTYPE, saved.c_str());
}
