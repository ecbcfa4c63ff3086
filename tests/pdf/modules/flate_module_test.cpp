/*
 * Compresses and inflates data through CCodec_FlateModule and checks the bytes, the consumed count
 * and the zero byte after the output. The Deflate and Inflate helpers wrap the module's calls, and
 * consumed doubles as a status: -1 reports impossible predictor geometry and kCodecOutputTooLarge
 * reports output past the limit. Damaged data are no failure and keep what could be decoded,
 * whereas a failed allocation gives no output and 0 consumed.
 */
#include "pdf/modules/flate_module.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "pdf/modules/codec_limits.h"
#include "tests/pdf/modules/deflate_test_data.h"
#include "tests/pdf/modules/lzw_test_encoder.h"
#include "tests/pdf/modules/test_bytes.h"

namespace {

Bytes Deflate(const Bytes& data) {
  CCodec_FlateModule flate;
  CQZ_UniqueBlock<uint8_t> out;
  uint32_t size = 0;
  EXPECT_TRUE(flate.Compress(data.data(), static_cast<uint32_t>(data.size()), &out, &size));
  return Bytes(out.get(), out.get() + size);
}

struct Inflated {
  int64_t consumed;
  Bytes data;
  bool terminated;  // a zero byte follows the data
};

Inflated Inflate(const Bytes& data, uint32_t estimate = 0, CCodec_PredictorParams params = {},
                 bool lzw = false, bool earlyChange = true) {
  CCodec_FlateModule flate;
  CQZ_UniqueBlock<uint8_t> out;
  uint32_t size = 0;
  const int64_t consumed = flate.Decompress(lzw, data.data(), static_cast<uint32_t>(data.size()),
                                            earlyChange, params, estimate, &out, &size);
  if (!out) return {consumed, {}, false};
  return {consumed, Bytes(out.get(), out.get() + size), out.get()[size] == 0};
}

// Fails every request above a size, to reach the decoder's allocation failures.
class CFailingAllocator : public IQZ_Allocator {
 public:
  explicit CFailingAllocator(size_t limit) : limit_(limit) {}
  void* Alloc(size_t size, uint32_t) override { return size > limit_ ? nullptr : malloc(size); }
  // A refused Realloc returns null and leaves the old block allocated, as realloc itself does, so
  // the caller still has to free it.
  void* Realloc(void* block, size_t size, uint32_t) override {
    return size > limit_ ? nullptr : realloc(block, size);
  }
  void Free(void* block, uint32_t) override { free(block); }

 private:
  size_t limit_;
};

TEST(FlateModuleTest, RoundTripsThroughBothBufferStrategies) {
  // Below 10240 input bytes one buffer grows; above, pieces are joined. With and without an
  // estimate, an estimate that is too small, and highly compressible data that outgrows the
  // first buffer many times.
  for (size_t size : {size_t{0}, size_t{1}, size_t{5000}, size_t{300000}, size_t{3000000}}) {
    for (uint32_t alphabet : {4u, 256u}) {
      const Bytes data = PatternBytes(size, 7, alphabet);
      const Bytes packed = Deflate(data);
      for (uint32_t estimate : {0u, 10u, static_cast<uint32_t>(size)}) {
        SCOPED_TRACE(testing::Message() << size << " " << alphabet << " " << estimate);
        const Inflated result = Inflate(packed, estimate);
        EXPECT_EQ(result.data, data);
        EXPECT_EQ(result.consumed, static_cast<int64_t>(packed.size()));
        // Empty data may come without a block, which Inflate reports as not terminated, so the
        // zero byte is asked for only when there are data.
        if (!data.empty()) {
          EXPECT_TRUE(result.terminated);
        }
      }
    }
  }
}

TEST(FlateModuleTest, CorruptDataKeepsWhatTheIntactPartYields) {
  const Bytes data = PatternBytes(200000, 3, 16);
  const Bytes packed = Deflate(data);
  const Bytes truncated(packed.begin(), packed.begin() + packed.size() / 2);
  const Inflated cut = Inflate(truncated);
  // Fatal, because the comparison with the start of data below would pass trivially on an empty
  // result.
  ASSERT_FALSE(cut.data.empty());
  EXPECT_LT(cut.data.size(), data.size());
  EXPECT_TRUE(std::equal(cut.data.begin(), cut.data.end(), data.begin()));
  EXPECT_EQ(cut.consumed, static_cast<int64_t>(truncated.size()));

  const Inflated garbage = Inflate(ToBytes("not flate at all"));
  EXPECT_TRUE(garbage.data.empty());
  EXPECT_GE(garbage.consumed, 0);
}

TEST(FlateModuleTest, OutputPastTheLimitIsAFailureNotACut) {
  // Data that fill the limit exactly decode whole; one byte more and a cut would pass for the
  // whole, so there is no output at all.
  const Inflated full = Inflate(DeflatedZeros(kCodecMaxDecodedSize));
  EXPECT_EQ(full.data.size(), kCodecMaxDecodedSize);
  EXPECT_GT(full.consumed, 0);
  const Inflated over = Inflate(DeflatedZeros(uint64_t{kCodecMaxDecodedSize} + 1));
  EXPECT_EQ(over.consumed, kCodecOutputTooLarge);
  EXPECT_TRUE(over.data.empty());
  const Inflated lzw = Inflate(LzwTestZeros(uint64_t{kCodecMaxDecodedSize} + 1, true), 0, {}, true);
  EXPECT_EQ(lzw.consumed, kCodecOutputTooLarge);
  EXPECT_TRUE(lzw.data.empty());
}

TEST(FlateModuleTest, AllocationFailureGivesNoOutputAndNothingConsumed) {
  // Compressed before the allocator is swapped, so that only the inflating below meets the
  // failure.
  const Bytes packed = Deflate(PatternBytes(100000, 5, 8));
  // The limit of 1048576 bytes is far below the 50000000 of the estimate, while the 100000 bytes
  // of data themselves would fit.
  CFailingAllocator failing(1 << 20);
  CQZ_MemMgr::Get().SetAllocator(&failing);
  // The estimate asks for a first buffer larger than the allocator gives.
  const Inflated result = Inflate(packed, 50000000);
  // The allocator is shared state and failing lives on this stack, so it has to be taken out
  // before the test returns; nothing between the two calls may leave early.
  CQZ_MemMgr::Get().SetAllocator(nullptr);
  EXPECT_EQ(result.consumed, 0);
  EXPECT_TRUE(result.data.empty());
}

TEST(FlateModuleTest, IncrementalDeflateMatchesInput) {
  CCodec_FlateModule flate;
  std::unique_ptr<CCodec_DeflateStream> stream = flate.CreateDeflateStream();
  ASSERT_TRUE(stream);
  const Bytes data = PatternBytes(100000, 11, 32);
  Bytes packed;
  uint8_t chunk[97];
  for (size_t pos = 0; pos <= data.size(); pos += 4000) {
    // The length is a multiple of 4000, so the 25 pieces starting at 0 to 96000 all go in without
    // finish; at pos 100000 an empty piece with finish set closes the stream.
    const bool finish = pos + 4000 > data.size();
    const size_t count = finish ? data.size() - pos : 4000;
    stream->SetInput(data.data() + pos, static_cast<uint32_t>(count));
    // A full chunk may mean that more output is waiting, so Run repeats until it leaves room, and
    // only then is new input set.
    do {
      const int64_t written = stream->Run(chunk, sizeof chunk, finish);
      ASSERT_GE(written, 0);
      packed.insert(packed.end(), chunk, chunk + written);
    } while (stream->FreeOutput() == 0);
    if (finish) break;
  }
  EXPECT_EQ(Inflate(packed).data, data);
}

TEST(FlateModuleTest, PredictorRoundTrips) {
  struct Case {
    int predictor, colors, bits, columns;
    // Need not be whole rows: with 2 colours of 8 bits and 9 columns a row is 18 bytes, so 181
    // bytes make 10 rows and one byte. The short row must come back at its own length, without
    // padding.
    size_t size;
  };
  // Every PNG tag, values above 14, TIFF at 1, 2, 4, 8 and 16 bits, short last rows.
  const Case cases[] = {
      {10, 1, 8, 5, 100}, {11, 3, 8, 4, 120}, {12, 1, 8, 7, 70},  {13, 2, 8, 9, 181},
      {14, 4, 8, 3, 120}, {15, 1, 8, 6, 60},  {12, 1, 1, 13, 41}, {14, 3, 16, 5, 299},
      {2, 1, 8, 10, 100}, {2, 3, 8, 4, 97},   {2, 2, 16, 3, 72},  {2, 1, 1, 20, 30},
      {2, 1, 4, 9, 50},   {2, 3, 2, 7, 40},
  };
  CCodec_FlateModule flate;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.predictor << " " << c.colors << " " << c.bits << " " << c.columns);
    const Bytes data = PatternBytes(c.size, c.predictor + c.columns, 256);
    const CCodec_PredictorParams params{c.predictor, c.colors, c.bits, c.columns};
    CQZ_UniqueBlock<uint8_t> packed;
    uint32_t packedSize = 0;
    ASSERT_TRUE(flate.CompressWithPredictor(data.data(), static_cast<uint32_t>(data.size()), params,
                                            &packed, &packedSize));
    const Bytes packedBytes(packed.get(), packed.get() + packedSize);
    EXPECT_EQ(Inflate(packedBytes, 0, params).data, data);
  }
}

TEST(FlateModuleTest, ImpossibleRowGeometryFails) {
  // Valid data that inflate to 100 bytes, so the -1 below can only come from the parameters.
  const Bytes packed = Deflate(PatternBytes(100));
  // The first set asks for 1000000 * 8 * 1000000 bits a row, which does not fit in 32 bits; the
  // others have zero bits, a negative colour count and zero columns.
  for (const CCodec_PredictorParams& params :
       {CCodec_PredictorParams{12, 1000000, 8, 1000000}, CCodec_PredictorParams{12, 1, 0, 4},
        CCodec_PredictorParams{2, -1, 8, 4}, CCodec_PredictorParams{2, 1, 8, 0}}) {
    EXPECT_EQ(Inflate(packed, 0, params).consumed, -1);
  }
  // Without a predictor the same values are not looked at.
  EXPECT_EQ(Inflate(packed, 0, {1, 1000000, 8, 1000000}).data.size(), 100u);
}

}  // namespace
