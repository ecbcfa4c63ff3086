/*
 * Checks that filtered streams decode to the same bytes whichever way they are read. The stored
 * samples go through CPDF_StreamReader, which decodes the whole buffer, through
 * CPDF_StreamBlockReader, which delivers blocks of a chosen size, and through a filter chain fed
 * by hand. Filter names that the two readers treat differently have a test of their own. Further
 * tests bound the output per call for highly compressed data, check the run-length limit, and
 * count how often decryption begins and ends.
 */
#include "pdf/parser/filters/filter_chain.h"

#include <gtest/gtest.h>

#include "base/memory_read.h"
#include "pdf/modules/codec_limits.h"
#include "pdf/modules/predictor.h"
#include "pdf/parser/filters/filter_limits.h"
#include "pdf/parser/filters/stream_block_reader.h"
#include "pdf/parser/filters/stream_reader.h"
#include "tests/pdf/modules/lzw_test_encoder.h"
#include "tests/pdf/parser/crypto/fake_crypto_handler.h"
#include "tests/pdf/parser/filters/filter_test_support.h"

namespace {

Bytes ReadWhole(const CPDF_StreamObj* stream) {
  CPDF_StreamReader reader;
  EXPECT_TRUE(reader.ReadAll(stream, false));
  return Bytes(reader.Data(), reader.Data() + reader.Size());
}

// Reads until a read delivers fewer bytes than asked.
Bytes ReadBlocks(const CPDF_StreamObj* stream, uint32_t count) {
  CPDF_StreamBlockReader reader(stream, false);
  Bytes out;
  Bytes block(count);
  for (;;) {
    const uint32_t n = reader.ReadDecoded(block.data(), count);
    // Just the first n bytes are new; the rest of the block may be left over from the previous
    // round.
    out.insert(out.end(), block.begin(), block.begin() + n);
    // A full block does not tell whether data remains, so a length that is a multiple of `count`
    // costs one more read, which returns 0.
    if (n < count) return out;
  }
}

// Feeds the stored bytes through the chain in pieces of `piece` bytes, then drains it.
Bytes FeedPieces(const CPDF_DictObj* dict, const Bytes& stored, size_t piece) {
  std::unique_ptr<CQZ_DataFilter> chain = CreateFilterChain(dict);
  EXPECT_TRUE(chain);
  if (!chain) return {};
  CQZ_GrowBuf out;
  for (size_t pos = 0; pos < stored.size(); pos += piece) {
    const size_t n = std::min(piece, stored.size() - pos);
    // A filter may hold back input once it has put out about one piece. The empty feeds make it go
    // on with what it holds before the next piece is given.
    chain->FeedChain(stored.data() + pos, static_cast<uint32_t>(n), out);
    while (!chain->ChainNeedsInput()) chain->FeedChain(nullptr, 0, out);
  }
  // Ends the input, so that filters can put out partial groups such as a lone hex digit.
  chain->DrainChain(out);
  EXPECT_TRUE(chain->ChainAtEnd());
  return Bytes(out.Data(), out.Data() + out.GetSize());
}

Bytes PngRows(const Bytes& data, int predictor, int colors, int bits, int columns) {
  CCodec_RowLayout layout;
  CCodec_RowLayout::Make(colors, bits, columns, &layout);
  CQZ_UniqueBlock<uint8_t> out;
  uint32_t size = 0;
  // PNG predictors start at 10 and row filter types at 0: predictor 11 becomes type 1.
  PngPredictorEncode(data.data(), static_cast<uint32_t>(data.size()), layout,
                     static_cast<uint8_t>(predictor - 10), &out, &size);
  return Bytes(out.get(), out.get() + size);
}

struct ChainCase {
  const char* name;
  CPDF_Owned<CPDF_DictObj> dict;
  Bytes stored;
  Bytes expected;  // empty: whatever the whole-buffer reader gives
};

std::vector<ChainCase> ChainCases() {
  const Bytes noisy = PatternBytes(70000, 4, 256);
  const Bytes runny = PatternBytes(60000, 5, 3);
  const Bytes image = PatternBytes(3 * 50 * 301 + 7, 6, 256);  // a short last row
  const Bytes packed = FlateEncode(noisy);
  std::vector<ChainCase> cases;
  cases.push_back({"flate", FilterDict("FlateDecode"), packed, noisy});
  // The list given to FlateEncode holds predictor, colours, bits and columns. It has to agree with
  // the dictionary, or the rows would be cut differently on decoding.
  cases.push_back({"flate png",
                   FilterDict("Fl", {{"Predictor", 12}, {"Colors", 3}, {"Columns", 50}}),
                   FlateEncode(image, {12, 3, 8, 50}), image});
  cases.push_back({"flate png paeth",
                   FilterDict("Fl", {{"Predictor", 14}, {"Colors", 3}, {"Columns", 50}}),
                   FlateEncode(image, {14, 3, 8, 50}), image});
  cases.push_back({"flate tiff 8",
                   FilterDict("Fl", {{"Predictor", 2}, {"Colors", 3}, {"Columns", 50}}),
                   FlateEncode(image, {2, 3, 8, 50}), image});
  cases.push_back({"flate tiff 16",
                   FilterDict("Fl", {{"Predictor", 2}, {"BitsPerComponent", 16}, {"Columns", 33}}),
                   FlateEncode(image, {2, 1, 16, 33}), image});
  // A row of 77 one-bit columns takes 10 bytes, the last with 3 spare bits.
  cases.push_back({"flate tiff 1",
                   FilterDict("Fl", {{"Predictor", 2}, {"BitsPerComponent", 1}, {"Columns", 77}}),
                   FlateEncode(image, {2, 1, 1, 77}), image});
  cases.push_back({"lzw early", FilterDict("LZWDecode"), LzwTestEncode(noisy, true), noisy});
  cases.push_back(
      {"lzw late", FilterDict("LZW", {{"EarlyChange", 0}}), LzwTestEncode(noisy, false), noisy});
  cases.push_back({"lzw png", FilterDict("LZW", {{"Predictor", 11}, {"Columns", 40}}),
                   LzwTestEncode(PngRows(image, 11, 1, 8, 40), true), image});
  cases.push_back({"ascii85", FilterDict("ASCII85Decode"), Ascii85Encode(noisy), noisy});
  cases.push_back(
      {"ascii85 zeros", FilterDict("A85"), Ascii85Encode(Bytes(30000, 0)), Bytes(30000, 0)});
  cases.push_back({"hex", FilterDict("ASCIIHexDecode"), HexEncode(noisy), noisy});
  cases.push_back({"run length", FilterDict("RunLengthDecode"), RunLengthEncode(runny), runny});
  // Filters are listed in decoding order, so the encoders are applied from the last one backwards.
  cases.push_back(
      {"a85 flate", FilterArrayDict({{"A85", {}}, {"Fl", {}}}), Ascii85Encode(packed), noisy});
  cases.push_back({"hex lzw runs",
                   FilterArrayDict({{"AHx", {}}, {"LZW", {}}, {"RunLengthDecode", {}}}),
                   HexEncode(LzwTestEncode(RunLengthEncode(runny), true)), runny});
  // Endings: truncated data, missing end markers, partial groups, runs past the input.
  cases.push_back(
      {"truncated flate", FilterDict("Fl"), Bytes(packed.begin(), packed.begin() + 30000), {}});
  // Five characters give "Hell", and the leftover pair DZ gives one more byte without an end
  // marker.
  cases.push_back({"a85 no end", FilterDict("A85"), ToBytes("87cURDZ"), ToBytes("Hello")});
  cases.push_back({"a85 z", FilterDict("A85"), ToBytes("z~>"), Bytes(4, 0)});
  cases.push_back({"a85 two", FilterDict("A85"), ToBytes("87~>trailing"), ToBytes("H")});
  // White space is skipped, and the odd last digit 4 is completed with 0 to 0x40.
  cases.push_back({"hex odd no end", FilterDict("AHx"), ToBytes("4 1\n4"), {0x41, 0x40}});
  // Length 1 copies two bytes, 128 ends the data, and what follows is ignored.
  cases.push_back(
      {"runs end", FilterDict("RunLengthDecode"), {1, 'a', 'b', 128, 5, 'x'}, ToBytes("ab")});
  // Length 255 repeats the next byte 257 - 255 = 2 times; with no byte left, zeros come out.
  cases.push_back({"repeat past input", FilterDict("RunLengthDecode"), {255}, {0, 0}});
  // Length 4 announces five bytes; the three missing ones become zeros.
  cases.push_back(
      {"literal cut short", FilterDict("RunLengthDecode"), {4, 'a', 'b'}, {'a', 'b', 0, 0, 0}});
  return cases;
}

TEST(FilterChainTest, BlockReadingEqualsWholeBufferDecoding) {
  for (ChainCase& c : ChainCases()) {
    SCOPED_TRACE(c.name);
    // The dictionary moves into the stream here, so FeedPieces has to get it from there.
    auto stream = MemoryStream(c.stored, std::move(c.dict));
    const Bytes whole = ReadWhole(stream.get());
    if (!c.expected.empty()) {
      EXPECT_EQ(whole, c.expected);
    }
    // Small and odd sizes put block borders inside code groups, rows and runs.
    for (uint32_t count : {1u, 7u, 4096u, kFilterPieceSize, 65536u}) {
      SCOPED_TRACE(count);
      EXPECT_EQ(ReadBlocks(stream.get(), count), whole);
    }
    for (size_t piece : {size_t{1}, size_t{13}, size_t{kFilterPieceSize}})
      EXPECT_EQ(FeedPieces(stream->Dict(), c.stored, piece), whole) << piece;
  }
}

// A name need not be exact: FlatXYZ is accepted like FlateDecode. RL is not accepted, and neither
// are the image filters or Crypt.
TEST(FilterChainTest, FactoryNames) {
  struct Case {
    const char* name;
    bool filter;
  };
  const Case cases[] = {
      {"FlateDecode", true},
      {"Fl", true},
      {"FlatXYZ", true},
      {"LZWDecode", true},
      {"LZW", true},
      {"RunLengthDecode", true},
      {"RL", false},
      {"ASCII85Decode", true},
      {"A85", true},
      {"ASCIIHexDecode", true},
      {"AHx", true},
      {"ASCIIHex", true},
      {"DCTDecode", false},
      {"DCT", false},
      {"CCITTFaxDecode", false},
      {"CCF", false},
      {"Crypt", false},
      {"F", false},
      {"", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CreateStreamFilter(c.name, nullptr) != nullptr, c.filter) << c.name;
  // A non-exact ASCI name is ASCII85, not hexadecimal.
  auto ascii = MemoryStream(ToBytes("87cURDZ~>"), FilterDict("ASCIIHex"));
  EXPECT_EQ(ReadBlocks(ascii.get(), 100), ToBytes("Hello"));
}

TEST(FilterChainTest, UnrecognisedNamesAreSkippedInBlockReading) {
  const Bytes runs = RunLengthEncode(ToBytes("aaaaabbbbb"));
  // "RL" decodes in the whole-buffer path but selects no streaming filter.
  auto abbreviated = MemoryStream(runs, FilterDict("RL"));
  EXPECT_EQ(ReadWhole(abbreviated.get()), ToBytes("aaaaabbbbb"));
  EXPECT_EQ(ReadBlocks(abbreviated.get(), 100), runs);
  // DCT is passed over, so the caller gets the image data with only the hex layer removed.
  auto jpeg = MemoryStream(HexEncode(ToBytes("jpeg")), FilterArrayDict({{"AHx", {}}, {"DCT", {}}}));
  EXPECT_EQ(ReadBlocks(jpeg.get(), 100), ToBytes("jpeg"));
}

TEST(FilterChainTest, TooManyFiltersAreNotDecoded) {
  CPDF_Owned<CPDF_DictObj> dict = CPDF_DictObj::New();
  CPDF_Owned<CPDF_ArrayObj> names = CPDF_ArrayObj::New();
  // The <= makes the list one longer than the limit.
  for (int i = 0; i <= kMaxFilterChainLength; ++i) names->PushName("AHx");
  dict->Put("Filter", std::move(names));
  auto stream = MemoryStream(ToBytes("41>"), std::move(dict));
  EXPECT_FALSE(CreateFilterChain(stream->Dict()));
  // Decoding even one layer would give the single byte 0x41 instead of the stored text.
  EXPECT_EQ(ReadWhole(stream.get()), ToBytes("41>"));
  EXPECT_EQ(ReadBlocks(stream.get(), 100), ToBytes("41>"));
}

TEST(FilterChainTest, DecompressionBombIsReadInBoundedPieces) {
  // 40 MB of zeros: one raw piece of it inflates to megabytes, but a filter hands out at most
  // about one piece per call and keeps the rest of its input.
  const Bytes packed = FlateEncode(Bytes(40 << 20, 0));
  // The first feed reads a full piece from `packed`, which must be at least that long.
  ASSERT_GT(packed.size(), kFilterPieceSize);
  auto dict = FilterDict("Fl");
  std::unique_ptr<CQZ_DataFilter> chain = CreateFilterChain(dict.get());
  CQZ_GrowBuf out;
  chain->FeedChain(packed.data(), kFilterPieceSize, out);
  EXPECT_LE(out.GetSize(), 2 * kFilterPieceSize);
  // This tells the caller that output is still to come from input already fed.
  EXPECT_FALSE(chain->ChainNeedsInput());
  size_t total = out.GetSize();
  // No further raw data is fed, so everything added to `total` stems from the first piece.
  while (!chain->ChainNeedsInput()) {
    out.Clear();
    chain->FeedChain(nullptr, 0, out);
    EXPECT_LE(out.GetSize(), 2 * kFilterPieceSize);
    total += out.GetSize();
  }
  EXPECT_GT(total, 10u * kFilterPieceSize);
}

TEST(FilterChainTest, RunLengthStopsAfterTheRunLimit) {
  // One raw piece of Flate data expands to run-length codes for far more than the limit.
  Bytes codes;
  // 129 means 257 - 129 = 128 copies of the next byte, so the 100 extra pairs go about 12800 bytes
  // past the limit.
  for (uint32_t i = 0; i < kRunLengthMaxOutput / 128 + 100; ++i)
    codes.insert(codes.end(), {129, 7});
  const Bytes packed = FlateEncode(codes);
  ASSERT_LT(packed.size(), kFilterPieceSize);
  auto stream = MemoryStream(packed, FilterArrayDict({{"Fl", {}}, {"RunLengthDecode", {}}}));
  const Bytes decoded = ReadBlocks(stream.get(), 1 << 20);
  // Output may stop short of the limit by up to one run of 128 bytes but must not pass it.
  EXPECT_GE(decoded.size(), kRunLengthMaxOutput - 128);
  EXPECT_LE(decoded.size(), kRunLengthMaxOutput);
}

TEST(FilterChainTest, DecryptFilterRunsOneContext) {
  const Bytes data = PatternBytes(50000, 8, 256);
  const Bytes plain = HexEncode(data);
  CFakeCryptoHandler crypto;
  const uint32_t gen = 2;
  Bytes file;
  // The stream below is given a generation but no object number, and its key is the one for object
  // 0.
  for (uint8_t b : plain) file.push_back(b ^ CFakeCryptoHandler::KeyFor(0, gen));
  CQZ_StreamPtr<IQZ_FileRead> read = NewMemoryRead(file.data(), file.size());
  auto stream = CPDF_StreamObj::NewFileBacked(read.get(), &crypto, 0, file.size(),
                                              FilterDict("AHx").release(), gen);
  // About 100000 hex digits are read in many blocks, yet they share one context that is begun and
  // ended once.
  EXPECT_EQ(ReadBlocks(stream.get(), 4096), data);
  EXPECT_EQ(crypto.begins, 1);
  EXPECT_EQ(crypto.ends, 1);
  EXPECT_EQ(crypto.lastGen, gen);
  {
    // Raw block reading decrypts only; a reader destroyed early still ends its context.
    CPDF_StreamBlockReader reader(stream.get(), true);
    uint8_t buffer[10];
    ASSERT_EQ(reader.ReadDecoded(buffer, sizeof buffer), sizeof buffer);
    // Still hex digits, as AHx is not applied in raw reading.
    EXPECT_EQ(Bytes(buffer, buffer + 10), Bytes(plain.begin(), plain.begin() + 10));
  }
  // The reader went out of scope after ten bytes, and that alone has to bring the second end.
  EXPECT_EQ(crypto.begins, 2);
  EXPECT_EQ(crypto.ends, 2);
}

}  // namespace
