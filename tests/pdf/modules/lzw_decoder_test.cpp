#include "pdf/modules/lzw_decoder.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/pdf/modules/lzw_test_encoder.h"
#include "tests/pdf/modules/test_bytes.h"

namespace {

struct Decoded {
  int64_t consumed;
  Bytes data;
};

Decoded Decode(const Bytes& coded, bool earlyChange) {
  CQZ_UniqueBlock<uint8_t> out;
  uint32_t size = 0;
  const int64_t consumed =
      LzwDecodeBuffer(coded.data(), static_cast<uint32_t>(coded.size()), earlyChange, &out, &size);
  if (consumed < 0) return {consumed, {}};
  EXPECT_EQ(out.get()[size], 0);
  return {consumed, Bytes(out.get(), out.get() + size)};
}

TEST(LzwDecoderTest, PublishedExample) {
  // "-----A---B" with EarlyChange: codes 256 45 258 258 65 259 66 257.
  const Bytes coded = {0x80, 0x0B, 0x60, 0x50, 0x22, 0x0C, 0x0C, 0x85, 0x01};
  const Decoded decoded = Decode(coded, true);
  EXPECT_EQ(decoded.data, ToBytes("-----A---B"));
  EXPECT_EQ(decoded.consumed, 9);
  EXPECT_EQ(Decode(LzwTestEncode(ToBytes("-----A---B"), true), true).data, ToBytes("-----A---B"));
}

TEST(LzwDecoderTest, CodeWidthsGrowAndTheTableFills) {
  // Sizes that stop before 10 bits, cross 10, 11 and 12 bits, and fill the table so that later
  // codes are read against a full table; with and without EarlyChange.
  for (bool early : {false, true}) {
    for (size_t size : {size_t{300}, size_t{1500}, size_t{6000}, size_t{60000}}) {
      SCOPED_TRACE(testing::Message() << early << " " << size);
      const Bytes data = PatternBytes(size, 9, 200);
      const Decoded decoded = Decode(LzwTestEncode(data, early), early);
      EXPECT_EQ(decoded.data, data);
      // The switch points differ by one code, so the other setting goes wrong once the data
      // pass the first of them.
      if (size >= 1500) {
        EXPECT_NE(Decode(LzwTestEncode(data, early), !early).data, data);
      }
    }
  }
}

TEST(LzwDecoderTest, RepeatedStringsUseTheCodeBeingDefined) {
  const Bytes data(5000, 'a');
  EXPECT_EQ(Decode(LzwTestEncode(data, true), true).data, data);
  EXPECT_EQ(Decode(LzwTestEncode(data, false, false), false).data, data);
}

TEST(LzwDecoderTest, FailuresAndEnds) {
  // A first code that is not a literal (258 after a clear).
  EXPECT_EQ(Decode({0x80, 0x40, 0x80}, true).consumed, -1);
  // A code beyond the next free one: 65 then 300.
  EXPECT_EQ(Decode({0x80, 0x10, 0x62, 0x58}, true).consumed, -1);
  // Only a clear and the end: nothing decoded is a failure too.
  EXPECT_EQ(Decode({0x80, 0x40, 0x40}, true).consumed, -1);
  // Bytes after the end code are not consumed; data without an end code are taken whole.
  Bytes coded = LzwTestEncode(ToBytes("hello hello"), true);
  const int64_t length = static_cast<int64_t>(coded.size());
  coded.insert(coded.end(), {'x', 'y', 'z'});
  EXPECT_EQ(Decode(coded, true).consumed, length);
  const Bytes noEnd = {0x80, 0x10, 0x60};  // 256 65, then 6 stray bits
  EXPECT_EQ(Decode(noEnd, true).data, ToBytes("A"));
}

TEST(LzwDecoderTest, OutputPastTheLimitIsRefused) {
  for (bool early : {false, true}) {
    SCOPED_TRACE(early);
    const Decoded below = Decode(LzwTestZeros(1000000, early), early);
    EXPECT_GE(below.data.size(), 1000000u);
    EXPECT_EQ(std::count(below.data.begin(), below.data.end(), 0),
              static_cast<std::ptrdiff_t>(below.data.size()));
    EXPECT_EQ(Decode(LzwTestZeros(uint64_t{kCodecMaxDecodedSize} + 1, early), early).consumed,
              kCodecOutputTooLarge);
  }
}

}  // namespace
