/*
 * Tests how `CPDF_StreamReader` turns a stream object into bytes: filter chains, data left for
 * image decoders, damaged input, the decoding limit, buffer ownership and decryption of
 * file-backed streams. Most tests encode known bytes with the support header, wrap them in a
 * stream and compare what `ReadAllBytes` returns. Where a read should fail, the tests call
 * `ReadAll` directly, since the helper expects success. The last test calls `DecompressData`
 * without a reader to check its return values.
 */
#include "pdf/parser/filters/stream_reader.h"

#include <gtest/gtest.h>

#include "base/memory_read.h"
#include "pdf/modules/codec_limits.h"
#include "pdf/parser/filters/stream_decode.h"
#include "tests/pdf/modules/deflate_test_data.h"
#include "tests/pdf/modules/lzw_test_encoder.h"
#include "tests/pdf/parser/crypto/fake_crypto_handler.h"
#include "tests/pdf/parser/filters/filter_test_support.h"

namespace {

// Returns a copy, because the reader that holds the data ends with this call. The filter name is
// fetched after the read that determines it.
Bytes ReadAllBytes(const CPDF_StreamObj* stream, bool raw = false, bool imageMode = false,
                   CQZ_ByteStr* imageFilter = nullptr) {
  CPDF_StreamReader reader;
  EXPECT_TRUE(reader.ReadAll(stream, raw, 0, imageMode));
  if (imageFilter) *imageFilter = reader.ImageFilter();
  return Bytes(reader.Data(), reader.Data() + reader.Size());
}

// Twelve bytes, which the predictor test treats as four rows of three.
const Bytes kRows = {1, 2, 3, 4, 5, 6, 10, 20, 30, 200, 100, 50};

TEST(StreamReaderTest, HexThenFlateWithPngPredictor) {
  // Flate is applied first and hex last, so the reader must undo hex first. Predictor 12 and three
  // columns must agree with the dictionary below, or the rows would be rebuilt wrongly.
  const Bytes stored = HexEncode(FlateEncode(kRows, {12, 1, 8, 3}));
  auto stream = MemoryStream(
      stored, FilterArrayDict({{"AHx", {}}, {"Fl", {{"Predictor", 12}, {"Columns", 3}}}}));
  EXPECT_EQ(ReadAllBytes(stream.get()), kRows);
  // Raw reading hands out the stored bytes.
  EXPECT_EQ(ReadAllBytes(stream.get(), true), stored);
}

TEST(StreamReaderTest, ImageFiltersAreHandedOut) {
  struct Case {
    CPDF_Owned<CPDF_DictObj> dict;
    Bytes stored;
    bool imageMode;
    const char* imageFilter;  // null: decoded completely
    Bytes expected;
  };
  const Bytes packed = FlateEncode(kRows);
  const Bytes runs = RunLengthEncode(kRows);
  const Bytes jpeg = ToBytes("\xFF\xD8 not really a jpeg");
  // Flate and run-length data stay encoded only in image mode and only as the last filter: `RL`
  // followed by `AHx` is decoded fully. DCT, CCITT and JBIG2 data are handed out even without
  // image mode, after earlier filters are undone. Short names such as `RL` are reported in their
  // long form, and `Crypt` leaves the data unchanged.
  Case cases[] = {
      {FilterDict("FlateDecode"), packed, true, "FlateDecode", packed},
      {FilterDict("Fl"), packed, false, nullptr, kRows},
      {FilterDict("RL"), runs, true, "RunLengthDecode", runs},
      {FilterArrayDict({{"RL", {}}, {"AHx", {}}}), RunLengthEncode(HexEncode(kRows)), true, nullptr,
       kRows},
      {FilterDict("DCT"), jpeg, false, "DCTDecode", jpeg},
      {FilterDict("CCF"), jpeg, false, "CCITTFaxDecode", jpeg},
      {FilterArrayDict({{"AHx", {}}, {"JBIG2Decode", {}}}), HexEncode(jpeg), false, "JBIG2Decode",
       jpeg},
      {FilterArrayDict({{"Crypt", {}}, {"A85", {}}}), Ascii85Encode(kRows), false, nullptr, kRows},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.imageFilter ? c.imageFilter : "decoded");
    auto stream = MemoryStream(c.stored, std::move(c.dict));
    CQZ_ByteStr imageFilter;
    EXPECT_EQ(ReadAllBytes(stream.get(), false, c.imageMode, &imageFilter), c.expected);
    // A null name stands for a complete decode, where the reader must report no filter left over.
    EXPECT_EQ(imageFilter, CQZ_ByteStr(c.imageFilter));
  }
}

TEST(StreamReaderTest, DamagedDataAndBadParameters) {
  // A truncated Flate stream gives what its intact part yields.
  const Bytes data = PatternBytes(50000, 2, 20);
  const Bytes packed = FlateEncode(data);
  auto truncated =
      MemoryStream(Bytes(packed.begin(), packed.begin() + packed.size() / 2), FilterDict("Fl"));
  const Bytes partial = ReadAllBytes(truncated.get());
  // An empty result would pass both checks below without proving anything.
  ASSERT_FALSE(partial.empty());
  EXPECT_LT(partial.size(), data.size());
  EXPECT_TRUE(std::equal(partial.begin(), partial.end(), data.begin()));

  // Impossible row geometry, a failing decoder and a `Filter` that is no name keep the stored
  // bytes.
  auto huge = MemoryStream(
      packed,
      FilterDict("Fl", {{"Colors", 1000000}, {"Columns", 1000000}, {"BitsPerComponent", 8}}));
  // One row would take 1000000 * 1000000 * 8 bits, far more than 32 bits can count.
  EXPECT_EQ(ReadAllBytes(huge.get()), packed);
  // A product that wraps to one byte per row in 32 bits (qpdf's issue-1688b.pdf).
  auto wrapping = MemoryStream(
      packed, FilterDict("Fl", {{"Predictor", 10}, {"Colors", 536870913}, {"Columns", 1}}));
  // 536870913 is 2^29 + 1, so at the default 8 bits per component a row has 2^32 + 8 bits; in 32
  // bits only 8 remain.
  EXPECT_EQ(ReadAllBytes(wrapping.get()), packed);

  // PNG rows of 6 bytes whose data end one byte into the third row: that row is decoded as far
  // as it goes, not completed (qpdf's png-filters-1-column.pdf).
  const Bytes rows = ToBytes(std::string("\x01\x01\x02\x03\x04\x05\x06", 7) +
                             std::string("\x02\x01\x01\x01\x01\x01\x01", 7) +
                             std::string("\x02\x10", 2));
  auto shortRow = MemoryStream(FlateEncode(rows), FilterDict("Fl", {{"Predictor", 15},
                                                                    {"Colors", 3},
                                                                    {"BitsPerComponent", 16},
                                                                    {"Columns", 1}}));
  // Row one uses Sub, and with no pixel to its left it stays 1 to 6. Row two uses Up and adds 1 to
  // each byte, giving 2 to 7. Row three holds one byte, 0x10 + 0x02 = 0x12, so 13 bytes come out.
  EXPECT_EQ(ReadAllBytes(shortRow.get()),
            ToBytes(std::string("\x01\x02\x03\x04\x05\x06\x02\x03\x04\x05\x06\x07\x12", 13)));
  // The first nine bits are 256, the clear code; the next nine are 258, an entry that a freshly
  // cleared table does not have.
  auto lzwGarbage = MemoryStream(ToBytes("\x80\x40\x80"), FilterDict("LZW"));
  EXPECT_EQ(ReadAllBytes(lzwGarbage.get()), ToBytes("\x80\x40\x80"));
  CPDF_Owned<CPDF_DictObj> numberFilter = CPDF_DictObj::New();
  numberFilter->PutInt("Filter", 3);
  auto notAName = MemoryStream(packed, std::move(numberFilter));
  EXPECT_EQ(ReadAllBytes(notAName.get()), packed);
}

// Data that decode past the decoding limit would be cut there: the read fails rather than hand
// out the cut, or the stored bytes, as the stream's data.
TEST(StreamReaderTest, DataPastTheDecodingLimitAreNotRead) {
  // One byte past the limit, added in 64 bits so that the sum cannot wrap.
  const uint64_t overLimit = uint64_t{kCodecMaxDecodedSize} + 1;
  const Bytes bomb = DeflatedZeros(overLimit);
  struct Case {
    const char* label;
    Bytes stored;
    CPDF_Owned<CPDF_DictObj> dict;
  };
  // In the last case every fifth inflated byte is a row tag, so the finished rows alone would fit
  // under the limit. The read must still fail, because the inflated data do not.
  Case cases[] = {
      {"Flate", bomb, FilterDict("FlateDecode")},
      {"LZW", LzwTestZeros(overLimit, true), FilterDict("LZWDecode")},
      {"hex, then Flate with a predictor", HexEncode(bomb),
       FilterArrayDict({{"AHx", {}}, {"Fl", {{"Predictor", 12}, {"Columns", 4}}}})},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.label);
    auto stream = MemoryStream(c.stored, std::move(c.dict));
    CPDF_StreamReader reader;
    EXPECT_FALSE(reader.ReadAll(stream.get(), false));
    EXPECT_EQ(reader.Data(), nullptr);
    EXPECT_EQ(reader.Size(), 0u);
    // The same refusal is required when reading into a caller's buffer.
    CQZ_GrowBuf out;
    EXPECT_FALSE(CPDF_StreamDataReader().ReadStreamData(*stream, false, out));
    // The stored bytes are still there to copy.
    EXPECT_EQ(ReadAllBytes(stream.get(), true), c.stored);
  }
  // Left to the image decoders, the data are not decoded here.
  auto image = MemoryStream(bomb, FilterDict("FlateDecode"));
  EXPECT_EQ(ReadAllBytes(image.get(), false, true), bomb);
}

TEST(StreamReaderTest, MemoryDataIsBorrowedAndCopiedOnTake) {
  auto plain = MemoryStream(kRows, CPDF_DictObj::New());
  CPDF_StreamReader reader;
  ASSERT_TRUE(reader.ReadAll(plain.get(), false));
  // Unfiltered memory data are not copied: the reader points into the stream's own block.
  EXPECT_EQ(reader.Data(), plain->MemoryData());
  // Saved first, because `TakeData` resets the size to 0.
  const uint32_t size = reader.Size();
  CQZ_UniqueBlock<uint8_t> taken = reader.TakeData();
  ASSERT_TRUE(taken);
  // The stream still owns its block, so the caller must receive a separate one.
  EXPECT_NE(taken.get(), plain->MemoryData());
  EXPECT_EQ(Bytes(taken.get(), taken.get() + size), kRows);
  EXPECT_EQ(reader.Size(), 0u);

  CPDF_StreamReader none;
  EXPECT_FALSE(none.ReadAll(nullptr, false));
}

TEST(StreamReaderTest, FileBackedStreamsAreDecryptedWhole) {
  const Bytes plain = HexEncode(kRows);
  CFakeCryptoHandler crypto;
  const uint32_t gen = 3;
  Bytes file = ToBytes("junk before ");
  const uint64_t offset = file.size();
  // XOR with the same key undoes itself, so the fake handler can recover these bytes. The key uses
  // object number 0 and the stream's generation.
  for (uint8_t b : plain) file.push_back(b ^ CFakeCryptoHandler::KeyFor(0, gen));
  // Bytes after the stream would show up in the result if the read ran past its length.
  file.insert(file.end(), {'t', 'a', 'i', 'l'});
  CQZ_StreamPtr<IQZ_FileRead> read = NewMemoryRead(file.data(), file.size());
  auto stream = CPDF_StreamObj::NewFileBacked(read.get(), &crypto, offset, plain.size(),
                                              FilterDict("AHx").release(), gen);
  EXPECT_EQ(ReadAllBytes(stream.get()), kRows);
  EXPECT_EQ(ReadAllBytes(stream.get(), true), plain);
  // The decoded read and the raw read each decrypt once, so raw means unfiltered, not still
  // encrypted.
  EXPECT_EQ(crypto.begins, 2);
  EXPECT_EQ(crypto.ends, 2);
  EXPECT_EQ(crypto.lastGen, gen);

  // A decryption failure must fail the whole read.
  crypto.failChunks = true;
  CPDF_StreamReader failing;
  EXPECT_FALSE(failing.ReadAll(stream.get(), false));

  // A stream reaching past the end of its file cannot be read.
  auto beyond = CPDF_StreamObj::NewFileBacked(read.get(), nullptr, offset, file.size(),
                                              CPDF_DictObj::New().release(), 0);
  CPDF_StreamReader reader;
  EXPECT_FALSE(reader.ReadAll(beyond.get(), false));
}

TEST(StreamReaderTest, DecompressDataChecksRowGeometry) {
  const Bytes packed = FlateEncode(kRows);
  CQZ_UniqueBlock<uint8_t> out;
  uint32_t size = 0;
  auto negative = ParmsDict({{"Columns", -1}});
  EXPECT_EQ(DecompressData(false, packed.data(), static_cast<uint32_t>(packed.size()),
                           negative.get(), 0, &out, &size),
            -1);
  // 65536 * 65536 is 2^32, which would wrap to 0 in 32 bits.
  auto overflow = ParmsDict({{"Colors", 65536}, {"Columns", 65536}});
  EXPECT_EQ(DecompressData(false, packed.data(), static_cast<uint32_t>(packed.size()),
                           overflow.get(), 0, &out, &size),
            -1);
  // On success the return value is the number of input bytes consumed, while `size` receives the
  // decoded length. Null parameters mean no predictor.
  EXPECT_EQ(DecompressData(false, packed.data(), static_cast<uint32_t>(packed.size()), nullptr, 0,
                           &out, &size),
            static_cast<int64_t>(packed.size()));
  EXPECT_EQ(Bytes(out.get(), out.get() + size), kRows);
}

}  // namespace
