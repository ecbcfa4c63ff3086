/*
 * Tests a growable byte buffer: how its capacity rises, how values are appended and inserted, and
 * how storage changes hands. Capacities are checked as exact numbers, so any change to the growth
 * rule shows up here. The last test swaps in an allocator that refuses requests, to show that a
 * failed growth loses nothing.
 */
#include "base/grow_buf.h"

#include <gtest/gtest.h>

#include <string>

#include "failing_allocator.h"

TEST(GrowBuf, AutomaticStepIsQuarterOfCapacityAtLeast128) {
  CQZ_GrowBuf buf;
  ASSERT_TRUE(buf.AppendFill('a', 1));
  EXPECT_EQ(buf.GetCapacity(), 128u);
  ASSERT_TRUE(buf.AppendFill('a', 200));  // 201 bytes: next multiple of 128
  EXPECT_EQ(buf.GetCapacity(), 256u);
  // Reserve counts bytes beyond the current size: 201 + 823 = 1024, which is already a multiple of
  // 128.
  ASSERT_TRUE(buf.Reserve(1024 - buf.GetSize()));
  EXPECT_EQ(buf.GetCapacity(), 1024u);  // step 128 (256 / 4 < 128)
  ASSERT_TRUE(buf.AppendFill('a', 1024 - buf.GetSize() + 1));
  EXPECT_EQ(buf.GetCapacity(), 1280u);  // capacity 1024: step 256
  ASSERT_TRUE(buf.Reserve(2000));
  EXPECT_EQ(buf.GetCapacity(), 3200u);  // step 320: smallest multiple >= 1025 + 2000
  // Clear drops the content but keeps the storage for reuse.
  buf.Clear();
  EXPECT_EQ(buf.GetSize(), 0u);
  EXPECT_EQ(buf.GetCapacity(), 3200u);
}

TEST(GrowBuf, FixedStep) {
  CQZ_GrowBuf buf(100);
  ASSERT_TRUE(buf.AppendFill(0, 250));
  // 250 is rounded up to the next multiple of the fixed step 100.
  EXPECT_EQ(buf.GetCapacity(), 300u);
}

TEST(GrowBuf, MixedAppends) {
  CQZ_GrowBuf buf;
  buf.Append("obj ");
  buf.AppendInt(-12);
  buf.AppendByte(' ');
  buf.AppendReal(0.5f);
  buf.Append(CQZ_ByteStr(" x"));
  // The low byte goes first: 0x42 is 'B' and 0x41 is 'A', hence "BA" in the result.
  buf.AppendU16(0x4142);
  buf.InsertBytes(0, "<<", 2);
  buf.InsertBytes(99, ">>", 2);  // past the end: appended
  EXPECT_EQ(buf.AsView(), CQZ_ByteView("<<obj -12 0.5 xBA>>"));
  EXPECT_EQ(buf.ToByteStr(), "<<obj -12 0.5 xBA>>");

  CQZ_GrowBuf wide;
  wide.AppendWideUnits(CQZ_WideStr(u"h\u00e9"));
  wide.AppendByte(0x7F);  // odd trailing byte is not a unit
  // Two units of 2 bytes plus the single byte. The conversion uses only whole units, so 5 bytes
  // give 2 characters.
  EXPECT_EQ(wide.GetSize(), 5u);
  EXPECT_EQ(wide.ToWideStr(), u"h\u00e9");
}

TEST(GrowBuf, TakeOverAndResize) {
  CQZ_GrowBuf a;
  a.Append("payload");
  CQZ_GrowBuf b;
  b.Append("old");
  // The old content of b is dropped, and a is left empty with no storage.
  b.TakeOver(a);
  EXPECT_EQ(b.AsView(), CQZ_ByteView("payload"));
  EXPECT_EQ(a.GetSize(), 0u);
  EXPECT_EQ(a.Data(), nullptr);
  ASSERT_TRUE(b.Resize(9));
  // Growing from 7 to 9 bytes fills the new ones with zero.
  EXPECT_EQ(b.Data()[8], 0);
  ASSERT_TRUE(b.Resize(3));
  EXPECT_EQ(b.ToByteStr(), "pay");
  b.FreeStorage();
  EXPECT_EQ(b.GetCapacity(), 0u);
}

TEST(GrowBuf, FailedGrowthLeavesContent) {
  CQZ_GrowBuf buf;
  buf.Append("keep");
  // Created after buf has its 128 bytes and destroyed before buf, so that block is neither
  // allocated nor freed through it.
  CFailingAllocator allocator;
  allocator.failing = true;
  EXPECT_FALSE(buf.AppendFill('x', 500));
  // Room must be secured before the content is shifted, or a refused insertion at the front would
  // leave "keep" damaged.
  EXPECT_FALSE(buf.InsertBytes(0, std::string(300, 'y').data(), 300));
  EXPECT_TRUE(buf.Append("!"));  // fits in the current capacity
  // The append of "!" needs no memory, so these flags still come from the refused growth above.
  EXPECT_EQ(allocator.lastFlags & kQZ_AllocMayFail, kQZ_AllocMayFail);
  allocator.failing = false;
  EXPECT_EQ(buf.AsView(), CQZ_ByteView("keep!"));
}
