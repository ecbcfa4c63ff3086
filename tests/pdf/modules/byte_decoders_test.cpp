/*
 * Runs the ASCII85, hexadecimal and run-length decoders over tables of small inputs through one
 * function pointer type. Each row checks the decoded bytes and the number of input bytes consumed,
 * which shows whether the end marker was counted and the bytes after it left alone. A last test
 * drives run-length output to its size limit.
 */
#include "pdf/modules/byte_decoders.h"

#include <gtest/gtest.h>

#include "pdf/modules/codec_limits.h"
#include "tests/pdf/modules/test_bytes.h"

namespace {

using DecodeFn = int64_t (*)(const uint8_t*, uint32_t, CQZ_UniqueBlock<uint8_t>*, uint32_t*);

struct Decoded {
  int64_t consumed;
  Bytes data;
};

Decoded DecodeWith(DecodeFn decode, const Bytes& input) {
  CQZ_UniqueBlock<uint8_t> out;
  uint32_t size = 0;
  const int64_t consumed = decode(input.data(), static_cast<uint32_t>(input.size()), &out, &size);
  if (!out) return {consumed, {}};
  // One zero byte follows the data and is not part of size, so a decoder's block must hold at
  // least size + 1 bytes.
  EXPECT_EQ(out.get()[size], 0);
  return {consumed, Bytes(out.get(), out.get() + size)};
}

struct Case {
  const char* name;
  Bytes input;
  int64_t consumed;
  Bytes output;
};

void RunTable(DecodeFn decode, const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Decoded decoded = DecodeWith(decode, c.input);
    EXPECT_EQ(decoded.consumed, c.consumed);
    EXPECT_EQ(decoded.data, c.output);
  }
}

Bytes Cat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A final group of n characters yields n - 1 bytes: in 87cURDZ the first five give Hell and DZ
// gives o, while a lone D gives nothing. A byte outside the alphabet ends decoding but is itself
// counted, so 87cURx87cUR consumes 6.
TEST(ByteDecodersTest, Ascii85) {
  RunTable(Ascii85DecodeData,
           {
               {"whole groups and end", ToBytes("87cURD]j7BEbo80~>"), 17, ToBytes("Hello world!")},
               {"z", ToBytes("z~>"), 3, {0, 0, 0, 0}},
               {"z among groups", ToBytes("z@:E^~>"), 7, Cat({0, 0, 0, 0}, ToBytes("abc"))},
               {"partial group of two", ToBytes("87~>"), 4, ToBytes("H")},
               {"partial group of four", ToBytes("87cUR~>"), 7, ToBytes("Hell")},
               {"single leftover gives nothing", ToBytes("87cURD~>"), 8, ToBytes("Hell")},
               {"white space", ToBytes(" 87c\tUR\r\nDZ~>"), 13, ToBytes("Hello")},
               {"missing end", ToBytes("87cURDZ"), 7, ToBytes("Hello")},
               {"tilde without >", ToBytes("87cURDZ~x"), 8, ToBytes("Hello")},
               {"other byte stops", ToBytes("87cURx87cUR"), 6, ToBytes("Hell")},
               {"nothing measured", ToBytes("~>"), 0, {}},
               {"empty", {}, 0, {}},
           });
}

// A last digit without a partner is the high half of its byte, so ABC> gives AB C0.
TEST(ByteDecodersTest, AsciiHex) {
  RunTable(AsciiHexDecodeData,
           {
               {"pairs and end", ToBytes("48656C6c6F>rest"), 11, ToBytes("Hello")},
               {"skips other bytes", ToBytes("4 8\n6x5>"), 8, ToBytes("He")},
               {"odd final digit", ToBytes("ABC>"), 4, {0xAB, 0xC0}},
               {"missing end", ToBytes("4142"), 4, ToBytes("AB")},
               {"only the end", ToBytes(">"), 1, {}},
               {"empty", {}, 0, {}},
           });
}

// A length byte n below 128 copies the next n + 1 bytes and one above 128 repeats the next byte
// 257 - n times, so 254 x gives three x. When the input runs out the promised length is kept and
// the gap filled with zeros: 4 a b gives five bytes.
TEST(ByteDecodersTest, RunLength) {
  RunTable(RunLengthDecodeData,
           {
               {"end only", {128}, 1, {}},
               {"literal, repeat, end", Cat({2, 'a', 'b', 'c', 254, 'x', 128}, ToBytes("junk")), 7,
                ToBytes("abcxxx")},
               {"repeat past the input", {255}, 1, {0, 0}},
               {"literal cut short", {4, 'a', 'b'}, 3, {'a', 'b', 0, 0, 0}},
               {"no end", {0, 'q', 129, 'r'}, 4, Cat({'q'}, Bytes(128, 'r'))},
               {"empty", {}, 0, {}},
           });
}

TEST(ByteDecodersTest, RunLengthRefusesHugeOutput) {
  // 163839 repeats of 128 bytes and a literal of 127 bytes reach the largest total allowed.
  Bytes input;
  // Length byte 129 repeats 128 times, so the total comes to 163839 * 128 + 127 = 20971519, one
  // below kRunLengthMaxOutput.
  for (int i = 0; i < 163839; ++i) input.insert(input.end(), {129, 'x'});
  input.push_back(126);
  input.insert(input.end(), 127, 'y');
  const Decoded largest = DecodeWith(RunLengthDecodeData, input);
  EXPECT_EQ(largest.data.size(), kRunLengthMaxOutput - 1);
  // One more literal byte brings the total to the limit itself, which is already refused.
  input.insert(input.end(), {0, 'z'});
  EXPECT_EQ(DecodeWith(RunLengthDecodeData, input).consumed, -1);
}

}  // namespace
