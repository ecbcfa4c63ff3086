#include "pdf/modules/predictor.h"

#include <gtest/gtest.h>

#include "tests/pdf/modules/test_bytes.h"

namespace {

Bytes PngDecode(const Bytes& rows, int colors, int bits, int columns) {
  CCodec_RowLayout layout;
  EXPECT_TRUE(CCodec_RowLayout::Make(colors, bits, columns, &layout));
  CQZ_UniqueBlock<uint8_t> out;
  uint32_t size = 0;
  EXPECT_TRUE(
      PngPredictorDecode(rows.data(), static_cast<uint32_t>(rows.size()), layout, &out, &size));
  return Bytes(out.get(), out.get() + size);
}

Bytes TiffDecode(Bytes data, int colors, int bits, int columns) {
  CCodec_RowLayout layout;
  EXPECT_TRUE(CCodec_RowLayout::Make(colors, bits, columns, &layout));
  TiffPredictorDecode(data.data(), static_cast<uint32_t>(data.size()), layout);
  return data;
}

TEST(PredictorTest, PngRowTypes) {
  // The first row (tag 0) is 30 20 20; the second row's bytes 10 5 1 under each tag. The Paeth
  // row picks the upper byte, the upper-left byte and the left byte in turn.
  struct Case {
    uint8_t tag;
    Bytes second;
  };
  const Case cases[] = {
      {0, {10, 5, 1}},   {1, {10, 15, 16}}, {2, {40, 25, 21}},
      {3, {25, 27, 24}}, {4, {40, 35, 36}}, {7, {10, 5, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.tag));
    Bytes expected = {30, 20, 20};
    expected.insert(expected.end(), c.second.begin(), c.second.end());
    EXPECT_EQ(PngDecode({0, 30, 20, 20, c.tag, 10, 5, 1}, 1, 8, 3), expected);
  }
}

TEST(PredictorTest, PngPixelWidthAndShortRows) {
  // Two bytes per pixel: sub adds the byte two to the left.
  EXPECT_EQ(PngDecode({1, 1, 2, 3, 4}, 2, 8, 2), (Bytes{1, 2, 4, 6}));
  // A short last row is decoded as far as it goes; a lone tag byte gives nothing.
  EXPECT_EQ(PngDecode({0, 30, 20, 20, 2, 10}, 1, 8, 3), (Bytes{30, 20, 20, 40}));
  EXPECT_EQ(PngDecode({0, 30, 20, 20, 2}, 1, 8, 3), (Bytes{30, 20, 20}));
  EXPECT_EQ(PngDecode({}, 1, 8, 3), Bytes{});
}

TEST(PredictorTest, TiffDifferencing) {
  struct Case {
    int colors, bits, columns;
    Bytes coded, decoded;
  };
  const Case cases[] = {
      {1, 8, 4, {1, 1, 1, 1}, {1, 2, 3, 4}},
      {2, 8, 2, {1, 2, 1, 2}, {1, 2, 2, 4}},
      {1, 8, 2, {1, 1, 1, 1}, {1, 2, 1, 2}},                           // rows start afresh
      {1, 16, 2, {0x00, 0xFF, 0x00, 0x02}, {0x00, 0xFF, 0x01, 0x01}},  // carries
      {1, 1, 8, {0x80}, {0xFF}},
      {1, 1, 8, {0xA0}, {0xC0}},
      {1, 4, 4, {0x11, 0x11}, {0x12, 0x34}},
      {1, 4, 4, {0xF1, 0x00}, {0xF0, 0x00}},  // wraps within the sample
      {1, 8, 4, {5, 1, 1}, {5, 6, 7}},        // short row
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.colors << " " << c.bits << " " << c.columns);
    EXPECT_EQ(TiffDecode(c.coded, c.colors, c.bits, c.columns), c.decoded);
  }
}

TEST(PredictorTest, RowLayoutRejectsOverflow) {
  CCodec_RowLayout layout;
  EXPECT_FALSE(CCodec_RowLayout::Make(1000000, 8, 1000000, &layout));
  EXPECT_FALSE(CCodec_RowLayout::Make(1, 0x7FFFFFF9, 1, &layout));
  EXPECT_FALSE(CCodec_RowLayout::Make(0, 8, 1, &layout));
  ASSERT_TRUE(CCodec_RowLayout::Make(3, 1, 5, &layout));
  EXPECT_EQ(layout.rowSize, 2u);
  EXPECT_EQ(layout.bytesPerPixel, 1u);
}

}  // namespace
