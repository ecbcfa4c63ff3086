/*
 * Exercises the growable memory stream in its two storage modes, one consecutive block or several
 * blocks of equal size, and with borrowed and attached buffers. The tests write at chosen offsets,
 * read the bytes back and check capacity, length and position in between. Reads and writes share
 * one position, so the order of the calls matters to the Tell and ReadNext checks.
 */
#include "base/memory_stream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/mem_mgr.h"
#include "tests/base/failing_allocator.h"

namespace {

CQZ_MemoryStream* NewStream(bool consecutive) { return new CQZ_MemoryStream(consecutive); }

// A refused read turns into a marker text, so it shows up in the comparison message. A successful
// one moves the stream position to the end of the span.
std::string ReadString(IQZ_FileRead& stream, int64_t offset, size_t count) {
  std::string out(count, '\0');
  if (!stream.ReadAt(out.data(), offset, count)) return "<failed>";
  return out;
}

// The i / 251 term breaks the 256-byte period of i * 7: offset 0 gives 0 and offset 256 gives
// 1793, which is 1 as a byte. Data taken from the wrong block is therefore noticed.
std::string Pattern(size_t size) {
  std::string out(size, '\0');
  for (size_t i = 0; i < size; ++i) out[i] = static_cast<char>(i * 7 + i / 251);
  return out;
}

TEST(MemoryStreamTest, ConsecutiveGrowsInWholeBlocks) {
  CQZ_StreamPtr<CQZ_MemoryStream> stream(NewStream(true));
  EXPECT_TRUE(stream->IsOneBlock());
  EXPECT_EQ(stream->FirstBlock(), nullptr);
  const std::string data = Pattern(100);
  ASSERT_TRUE(stream->WriteAt(data.data(), 69900, 100));  // ends at 70000
  // 70000 bytes round up to two steps of 65536.
  EXPECT_EQ(stream->Capacity(), 131072u);
  EXPECT_EQ(stream->Length(), 70000);
  EXPECT_EQ(stream->Tell(), 70000);
  EXPECT_EQ(ReadString(*stream, 69900, 100), data);
  // Never-written bytes read as zeros.
  EXPECT_EQ(ReadString(*stream, 0, 3), std::string(3, '\0'));
  // Offset 131072 is the first one past the capacity, so a single byte adds a third step: 3 *
  // 65536 = 196608.
  ASSERT_TRUE(stream->WriteAt("x", 131072, 1));
  EXPECT_EQ(stream->Capacity(), 196608u);
  EXPECT_EQ(ReadString(*stream, 69900, 100), data);
}

TEST(MemoryStreamTest, BlockModeSpansBlocks) {
  CQZ_StreamPtr<CQZ_MemoryStream> stream(NewStream(false));
  EXPECT_FALSE(stream->IsOneBlock());
  stream->Presize(0, 10);  // block size 4096, the smallest
  const std::string data = Pattern(10000);
  ASSERT_TRUE(stream->WriteAt(data.data(), 3000, data.size()));  // blocks 0..3
  // 3000 + 10000 = 13000 bytes need four blocks, as three hold only 12288.
  EXPECT_EQ(stream->Capacity(), 4u * 4096);
  EXPECT_EQ(stream->Length(), 13000);
  EXPECT_EQ(ReadString(*stream, 3000, 10000), data);
  // Stream offset 4000 is offset 1000 in data. The span 4000..8999 starts in block 0, covers block
  // 1 and ends in block 2.
  EXPECT_EQ(ReadString(*stream, 4000, 5000), data.substr(1000, 5000));
  EXPECT_EQ(stream->Tell(), 9000);
  // Sequential reads cross the block edges as well.
  std::string next(5000, '\0');
  // Only 13000 - 9000 = 4000 bytes are left, so the request for 5000 comes back short instead of
  // failing.
  EXPECT_EQ(stream->ReadNext(next.data(), next.size()), 4000u);
  EXPECT_EQ(next.substr(0, 4000), data.substr(6000));
  EXPECT_TRUE(stream->AtEnd());
  // Once blocks exist their size stays.
  stream->Presize(0, 65536);
  ASSERT_TRUE(stream->WriteAt("y", 20000, 1));
  // 20001 bytes fit into five blocks of 4096 (20480); with the later Presize in effect the
  // capacity would be a multiple of 65536.
  EXPECT_EQ(stream->Capacity(), 5u * 4096);
}

// The first write reserves 65536 bytes, and offset 70000 needs more. When that allocation fails,
// length, capacity and content must stay as they were in either mode.
TEST(MemoryStreamTest, FailedGrowthKeepsTheData) {
  for (bool consecutive : {true, false}) {
    SCOPED_TRACE(consecutive ? "consecutive" : "block mode");
    CQZ_StreamPtr<CQZ_MemoryStream> stream(NewStream(consecutive));
    ASSERT_TRUE(stream->WriteAt("0123456789", 0, 10));
    {
      CFailingAllocator allocator;
      allocator.failing = true;
      EXPECT_FALSE(stream->WriteAt("x", 70000, 1));
    }
    EXPECT_EQ(stream->Length(), 10);
    EXPECT_EQ(stream->Capacity(), 65536u);
    EXPECT_EQ(ReadString(*stream, 0, 10), "0123456789");
  }
}

TEST(MemoryStreamTest, ReadAtNeedsTheWholeSpan) {
  CQZ_StreamPtr<CQZ_MemoryStream> stream(NewStream(true));
  ASSERT_TRUE(stream->WriteAt("0123456789", 0, 10));
  char buffer[4];
  EXPECT_TRUE(stream->ReadAt(buffer, 6, 4));
  // An empty read at the very end is allowed. Otherwise ReadAt delivers the whole span or fails,
  // unlike ReadNext, which returns what is left.
  EXPECT_TRUE(stream->ReadAt(buffer, 10, 0));
  EXPECT_FALSE(stream->ReadAt(buffer, 7, 4));
  EXPECT_FALSE(stream->ReadAt(buffer, 10, 1));
  EXPECT_FALSE(stream->ReadAt(buffer, -1, 1));
}

TEST(MemoryStreamTest, RangeLimitsReadsAndOffsets) {
  CQZ_StreamPtr<CQZ_MemoryStream> stream(NewStream(true));
  ASSERT_TRUE(stream->WriteAt("0123456789", 0, 10));
  // 4 + 7 = 11 passes the ten bytes; the refusal leaves the position where the write put it.
  EXPECT_FALSE(stream->LimitRange(4, 7));
  EXPECT_EQ(stream->Tell(), 10);
  ASSERT_TRUE(stream->LimitRange(2, 5));  // "23456"
  EXPECT_EQ(stream->Length(), 5);
  EXPECT_EQ(stream->Tell(), 0);
  char buffer[8] = {};
  EXPECT_EQ(stream->ReadNext(buffer, 8), 5u);
  EXPECT_EQ(std::string(buffer, 5), "23456");
  EXPECT_TRUE(stream->AtEnd());
  EXPECT_EQ(ReadString(*stream, 1, 3), "345");
  EXPECT_EQ(ReadString(*stream, 3, 3), "<failed>");
  // Write offsets count from the range start too: offset 1 lands on byte 2 + 1 = 3 of the whole
  // stream, as the last read shows.
  ASSERT_TRUE(stream->WriteAt("ab", 1, 2));
  // A refused range leaves the one already set in force.
  EXPECT_FALSE(stream->LimitRange(4, 7));
  EXPECT_EQ(stream->Length(), 5);
  stream->ResetRange();
  EXPECT_EQ(ReadString(*stream, 0, 10), "012ab56789");
}

// A write within the six borrowed bytes changes the caller's array directly. Appending beyond them
// moves the content to a new block, and the array keeps what it held.
TEST(MemoryStreamTest, BorrowedBufferIsCopiedBeforeGrowing) {
  char borrowed[] = "abcdef";
  CQZ_StreamPtr<IQZ_MemoryStream> stream =
      NewMemoryStream(reinterpret_cast<uint8_t*>(borrowed), 6, false);
  ASSERT_TRUE(stream);
  EXPECT_TRUE(stream->IsOneBlock());
  EXPECT_EQ(stream->FirstBlock(), reinterpret_cast<uint8_t*>(borrowed));
  EXPECT_EQ(stream->Length(), 6);
  ASSERT_TRUE(stream->WriteAt("X", 0, 1));
  EXPECT_STREQ(borrowed, "Xbcdef");
  ASSERT_TRUE(stream->Append("gh", 2));
  EXPECT_NE(stream->FirstBlock(), reinterpret_cast<uint8_t*>(borrowed));
  EXPECT_EQ(ReadString(*stream, 0, 8), "Xbcdefgh");
  EXPECT_STREQ(borrowed, "Xbcdef");
}

TEST(MemoryStreamTest, AttachAndDetachBlocks) {
  CQZ_StreamPtr<IQZ_MemoryStream> stream = NewMemoryStream(true);
  // Presizing allocates at once, so there is a block of the stream's own for AttachBlock to
  // replace.
  stream->Presize(100, 0);
  uint8_t* own = stream->FirstBlock();
  ASSERT_NE(own, nullptr);
  ASSERT_TRUE(stream->WriteAt("abc", 0, 3));

  auto* taken = static_cast<uint8_t*>(QZ_Alloc(4));
  std::memcpy(taken, "wxyz", 4);
  stream->AttachBlock(taken, 4, true);
  EXPECT_EQ(stream->FirstBlock(), taken);
  EXPECT_EQ(stream->Length(), 4);
  EXPECT_EQ(stream->Tell(), 0);
  EXPECT_EQ(ReadString(*stream, 0, 4), "wxyz");

  // Detaching forgets the block without freeing it, so the caller has to free it below. The stream
  // is then empty and no longer counts as one block.
  stream->DetachBlock();
  EXPECT_EQ(stream->FirstBlock(), nullptr);
  EXPECT_EQ(stream->Length(), 0);
  EXPECT_FALSE(stream->IsOneBlock());
  EXPECT_EQ(std::memcmp(taken, "wxyz", 4), 0);  // still the caller's
  QZ_Free(taken);
}

TEST(MemoryStreamTest, ReferencesAndWriteSide) {
  CQZ_StreamPtr<IQZ_MemoryStream> stream = NewMemoryStream(false);
  IQZ_FileWrite* writer = stream.get();
  // With the added reference the stream has two, and Dispose must take away just one. The writes
  // that follow rely on the reference held by the smart pointer.
  stream->AddRef();
  writer->Dispose();  // drops the added reference through the write side
  EXPECT_TRUE(writer->Append("ab", 2));
  EXPECT_TRUE(writer->Append("cd", 2));
  EXPECT_TRUE(writer->Commit());
  EXPECT_EQ(writer->Length(), 4);
  EXPECT_EQ(ReadString(*stream, 0, 4), "abcd");
}

}  // namespace
