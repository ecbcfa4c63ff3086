/*
 * Reads a fixed ten-byte buffer through the memory read stream, first whole and then narrowed to a
 * range. Offsets, length and position count from the start of the range in force.
 */
#include "base/memory_read.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(MemoryReadTest, ReadsAndLimitsWithoutCopying) {
  static const char kData[] = "0123456789";
  CQZ_StreamPtr<IQZ_FileRead> stream = NewMemoryRead(reinterpret_cast<const uint8_t*>(kData), 10);
  ASSERT_TRUE(stream);
  char buffer[16] = {};
  EXPECT_EQ(stream->ReadNext(buffer, 4), 4u);
  EXPECT_EQ(std::string(buffer, 4), "0123");
  EXPECT_EQ(stream->Tell(), 4);
  EXPECT_TRUE(stream->ReadAt(buffer, 7, 3));
  EXPECT_EQ(std::string(buffer, 3), "789");
  EXPECT_TRUE(stream->AtEnd());
  EXPECT_FALSE(stream->ReadAt(buffer, 8, 3));
  EXPECT_FALSE(stream->ReadAt(buffer, -1, 1));

  // 5 + 6 = 11 passes the ten bytes, so the range is refused and the length stays.
  EXPECT_FALSE(stream->LimitRange(5, 6));
  EXPECT_EQ(stream->Length(), 10);
  ASSERT_TRUE(stream->LimitRange(5, 3));  // "567"
  EXPECT_EQ(stream->Tell(), 0);
  EXPECT_EQ(stream->ReadNext(buffer, 16), 3u);
  EXPECT_EQ(std::string(buffer, 3), "567");
  EXPECT_TRUE(stream->AtEnd());
  EXPECT_TRUE(stream->ReadAt(buffer, 1, 2));
  EXPECT_EQ(std::string(buffer, 2), "67");
  EXPECT_FALSE(stream->ReadAt(buffer, 2, 2));
  stream->ResetRange();
  EXPECT_EQ(stream->Length(), 10);
  // The last good read ended at 1 + 2 = 3 within the range, which is 5 + 3 = 8 in the whole
  // buffer; the failed read moved nothing.
  EXPECT_EQ(stream->Tell(), 8);
}

}  // namespace
