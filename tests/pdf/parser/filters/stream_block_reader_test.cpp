#include "pdf/parser/filters/stream_block_reader.h"

#include <gtest/gtest.h>

#include <vector>

#include "pdf/modules/codec_limits.h"
#include "tests/pdf/modules/deflate_test_data.h"
#include "tests/pdf/parser/filters/filter_test_support.h"

namespace {

// Reads the whole stream in content-sized blocks; answers the bytes handed out.
uint64_t ReadThrough(CPDF_StreamBlockReader& reader) {
  std::vector<uint8_t> block(20480);
  uint64_t total = 0;
  for (;;) {
    const uint32_t n = reader.ReadDecoded(block.data(), static_cast<uint32_t>(block.size()));
    total += n;
    if (n < block.size()) return total;
  }
}

TEST(StreamBlockReaderTest, DecodedDataEndAtTheCap) {
  struct Case {
    const char* name;
    Bytes stored;
    CPDF_Owned<CPDF_DictObj> dict;
    uint64_t decoded;
    bool hit;
  };
  // 0x81 0x81 is a run of 128 bytes 0x81: every run-length stage multiplies such data by 64,
  // so four stages would make 268 MB of 16 bytes; a run-length filter ends at its own cap.
  const Bytes runs(16, 0x81);
  Case cases[] = {
      {"a Flate bomb", DeflatedZeros(uint64_t{kCodecMaxDecodedSize} + 4096),
       FilterDict("FlateDecode"), kCodecMaxDecodedSize, true},
      {"data of exactly the cap", DeflatedZeros(kCodecMaxDecodedSize), FilterDict("FlateDecode"),
       kCodecMaxDecodedSize, false},
      {"four chained run-length filters", runs,
       FilterArrayDict({{"RunLengthDecode", {}},
                        {"RunLengthDecode", {}},
                        {"RunLengthDecode", {}},
                        {"RunLengthDecode", {}}}),
       kRunLengthMaxOutput, true},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto stream = MemoryStream(c.stored, std::move(c.dict));
    CPDF_StreamBlockReader reader(stream.get(), false);
    EXPECT_EQ(ReadThrough(reader), c.decoded);
    EXPECT_EQ(reader.DecodedBytes(), c.decoded);
    EXPECT_EQ(reader.HitLimit(), c.hit);
  }
}

TEST(StreamBlockReaderTest, RawReadsAreNotCapped) {
  const Bytes stored = DeflatedZeros(1 << 20);
  auto stream = MemoryStream(stored, FilterDict("FlateDecode"));
  CPDF_StreamBlockReader reader(stream.get(), true);
  EXPECT_EQ(ReadThrough(reader), stored.size());
  EXPECT_FALSE(reader.HitLimit());
}

}  // namespace
