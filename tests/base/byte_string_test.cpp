/*
 * Tests the reference-counted byte string. Copies share one block until one of them is changed,
 * which then gets a private copy; an empty string has no block at all, so its reference count is
 * 0. Many checks therefore look at GetRefCount or compare Data pointers, not just the text.
 * Writing through GetBuffer is a two-step contract: ReleaseBuffer has to follow and set the new
 * length.
 */
#include "base/byte_string.h"

#include <gtest/gtest.h>

#include <map>

TEST(ByteStr, EmptyIsAlwaysNull) {
  EXPECT_EQ(CQZ_ByteStr("").GetRefCount(), 0);
  EXPECT_EQ(CQZ_ByteStr(static_cast<const char*>(nullptr)).GetRefCount(), 0);
  EXPECT_EQ(CQZ_ByteStr("abc", 0).GetRefCount(), 0);
  EXPECT_EQ(CQZ_ByteStr("abc", -5).GetRefCount(), 0);
  EXPECT_EQ(CQZ_ByteStr(CQZ_ByteView(), CQZ_ByteView()).GetRefCount(), 0);
  // Data gives a usable empty C string even without a block, whereas the view below exposes the
  // null pointer.
  EXPECT_STREQ(CQZ_ByteStr().Data(), "");
  EXPECT_EQ(CQZ_ByteStr().AsView().Data(), nullptr);

  CQZ_ByteStr s("hello");
  s = CQZ_ByteView();
  EXPECT_TRUE(s.IsEmpty());
  EXPECT_EQ(s.GetRefCount(), 0);
}

TEST(ByteStr, TruncationToZeroGivesNull) {
  CQZ_ByteStr s("hello");
  s.GetBuffer(10);
  // Releasing with length 0 drops the block and its reserved capacity, so this empty string is
  // like any other.
  s.ReleaseBuffer(0);
  EXPECT_TRUE(s.IsEmpty());
  EXPECT_EQ(s.GetRefCount(), 0);

  CQZ_ByteStr t("xxx");
  EXPECT_EQ(t.Remove('x'), 3);
  EXPECT_EQ(t.GetRefCount(), 0);
  EXPECT_TRUE(CQZ_ByteStr("abc").Left(0).IsEmpty());
}

TEST(ByteStr, SelfAssignmentKeepsOneSharedBlock) {
  CQZ_ByteStr a("shared");
  CQZ_ByteStr b(a);
  ASSERT_EQ(a.GetRefCount(), 2);
  const char* data = a.Data();
  // Both sides already share the block. The count must end at 2 again, and the block must not be
  // freed or copied on the way.
  a = b;
  EXPECT_EQ(a.GetRefCount(), 2);
  EXPECT_EQ(a.Data(), data);
  auto& alias = a;
  a = alias;
  EXPECT_EQ(a.GetRefCount(), 2);
  EXPECT_EQ(a, "shared");
}

TEST(ByteStr, CopyOnWrite) {
  CQZ_ByteStr a("abc");
  CQZ_ByteStr b(a);
  EXPECT_EQ(a.Data(), b.Data());

  // Only b changes: Xbc, Xbcd, <Xbcd, then <xbcd. The first change separates it from a, whose
  // count falls back to 1.
  b.SetAt(0, 'X');
  b += "d";
  b.Insert(0, '<');
  b.MakeLower();
  EXPECT_EQ(a, "abc");
  EXPECT_EQ(a.GetRefCount(), 1);
  EXPECT_EQ(b, "<xbcd");

  CQZ_ByteStr c(a);
  c.Remove('b');
  EXPECT_EQ(a, "abc");
  EXPECT_EQ(c, "ac");

  CQZ_ByteStr d(a);
  // Asking for a writable buffer has to separate the string as well, since the caller writes
  // without further checks.
  char* buffer = d.GetBuffer(8);
  buffer[0] = 'z';
  d.ReleaseBuffer(3);
  EXPECT_EQ(a, "abc");
  EXPECT_EQ(d, "zbc");
}

TEST(ByteStr, AppendFromItselfAndGrowth) {
  CQZ_ByteStr s("ab");
  // The source lies in the very block that may be replaced while growing, so its bytes must stay
  // readable until they are copied.
  s.Append(s);
  EXPECT_EQ(s, "abab");
  s += s.AsView().Mid(1, 2);
  EXPECT_EQ(s, "ababba");

  CQZ_ByteStr built;
  for (int i = 0; i < 1000; ++i) built += static_cast<char>('a' + i % 26);
  EXPECT_EQ(built.GetLength(), 1000);
  // The letters repeat every 26 characters, so position 26 starts at a again.
  EXPECT_EQ(built.Mid(26, 3), "abc");

  CQZ_ByteStr selfView("xyz");
  // The view points into the string being assigned, so the old content is needed until the new one
  // is complete.
  selfView = selfView.AsView().Mid(1);
  EXPECT_EQ(selfView, "yz");
}

TEST(ByteStr, EmbeddedZerosAndFind) {
  const CQZ_ByteStr s("ab\0cd", 5);
  EXPECT_EQ(s.GetLength(), 5);
  EXPECT_EQ(s.Find('c'), -1);  // the byte search stops at the first zero
  EXPECT_EQ(s.Find(CQZ_ByteView("cd")), 3);
  EXPECT_EQ(s.ReverseFind('a'), 0);

  const CQZ_ByteStr t("abcabc");
  EXPECT_EQ(t.Find('b', 2), 4);
  EXPECT_EQ(t.Find(CQZ_ByteView("ca"), 0), 2);
  EXPECT_EQ(t.Find(CQZ_ByteView("abc"), 1), 3);
  EXPECT_EQ(t.Find(CQZ_ByteView("abd")), -1);
  EXPECT_EQ(t.ReverseFind('c'), 5);
  EXPECT_EQ(t.ReverseFind('z'), -1);
}

TEST(ByteStr, SubstringsClampAndShare) {
  const CQZ_ByteStr s("hello");
  // A negative start counts as 0 and leaves the count whole, so Mid(-2, 2) gives he. Counts past
  // the end are cut, and a start past the end gives an empty string.
  struct Case {
    CQZ_ByteStr got;
    const char* want;
  } cases[] = {
      {s.Left(2), "he"},    {s.Left(99), "hello"}, {s.Left(-1), ""},
      {s.Right(3), "llo"},  {s.Right(99), "hello"}, {s.Mid(1, 3), "ell"},
      {s.Mid(-2, 2), "he"}, {s.Mid(3, 99), "lo"},   {s.Mid(9, 1), ""},
      {s.Mid(2), "llo"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
  // A substring that covers everything shares the block and copies nothing.
  EXPECT_EQ(s.Left(99).Data(), s.Data());
  EXPECT_EQ(s.Mid(0, 5).Data(), s.Data());
}

TEST(ByteStr, InsertClampsIndex) {
  CQZ_ByteStr s("bc");
  // An index below 0 inserts at the front and one past the end appends; the answer is the new
  // length.
  EXPECT_EQ(s.Insert(-3, 'a'), 3);
  EXPECT_EQ(s.Insert(99, 'd'), 4);
  EXPECT_EQ(s, "abcd");
  CQZ_ByteStr e;
  e.Insert(5, 'x');
  EXPECT_EQ(e, "x");
}

TEST(ByteStr, ComparisonsAndCase) {
  const CQZ_ByteStr a("Name");
  EXPECT_TRUE(a == CQZ_ByteView("Name"));
  EXPECT_TRUE(CQZ_ByteView("Name") == a);
  EXPECT_FALSE(a == "name");
  EXPECT_TRUE(a.EqualNoCase("nAME"));
  EXPECT_FALSE(a.EqualNoCase("nam"));
  EXPECT_LT(a.Compare("Namf"), 0);
  EXPECT_GT(a.Compare("Nam"), 0);
  EXPECT_EQ(a.Compare("Name"), 0);
  // With signed characters 0x80 would be negative and sort first.
  EXPECT_LT(CQZ_ByteStr("a\x7f"), CQZ_ByteStr("a\x80"));  // unsigned bytes

  std::map<CQZ_ByteStr, int> keyed{{"b", 2}, {"a", 1}, {"ab", 3}};
  EXPECT_EQ(keyed.begin()->first, "a");
  EXPECT_EQ(keyed.at("ab"), 3);
}

TEST(ByteStr, BigEndianRead) {
  const CQZ_ByteStr s("\x01\x02\x03\x04\x05", 5);
  EXPECT_EQ(s.GetBE32(0), 0x01020304u);
  EXPECT_EQ(s.GetBE32(1), 0x02030405u);
  // Bytes past the end read as zero: offset 3 has only 04 and 05 left. An offset outside the
  // string gives 0.
  EXPECT_EQ(s.GetBE32(3), 0x04050000u);
  EXPECT_EQ(s.GetBE32(4), 0x05000000u);
  EXPECT_EQ(s.GetBE32(5), 0u);
  EXPECT_EQ(s.GetBE32(-1), 0u);
}

TEST(ByteStr, ConcatenationAndBuffer) {
  EXPECT_EQ(CQZ_ByteStr("ab") + "cd", "abcd");
  EXPECT_EQ("ab" + CQZ_ByteStr("cd"), "abcd");
  EXPECT_EQ(CQZ_ByteStr("ab") + '!', "ab!");
  EXPECT_EQ(CQZ_ByteStr(CQZ_ByteView("x"), CQZ_ByteView("yz")), "xyz");
  // A single zero character is content of length 1, unlike an empty literal.
  EXPECT_EQ(CQZ_ByteStr('\0').GetLength(), 1);

  CQZ_ByteStr s;
  char* buffer = s.GetBuffer(16);
  ASSERT_NE(buffer, nullptr);
  std::memcpy(buffer, "text\0more", 10);
  // With -1 the length is measured up to the first zero, so the copied bytes after text are left
  // out.
  s.ReleaseBuffer(-1);
  EXPECT_EQ(s, "text");
  // Asking for less does not shrink the block: the 16 reserved above remain, and they are the
  // limit for the next release.
  s.GetBuffer(4);
  s.ReleaseBuffer(1000);  // cut to the capacity
  EXPECT_EQ(s.GetLength(), 16);
}
