// Decodes arbitrary data through a filter chain chosen by the input's first bytes, along both
// the whole-buffer path and the block path.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "base/grow_buf.h"
#include "pdf/modules/flate_module.h"
#include "pdf/objects/array_object.h"
#include "pdf/objects/dict_object.h"
#include "pdf/objects/stream_object.h"
#include "pdf/parser/filters/filter_chain.h"
#include "pdf/parser/filters/stream_block_reader.h"
#include "pdf/parser/filters/stream_reader.h"

namespace {

constexpr const char* kNames[] = {"FlateDecode",     "LZWDecode", "ASCII85Decode", "ASCIIHexDecode",
                                  "RunLengthDecode", "Crypt",     "DCT",           "RL"};
// In PDF, 1 means no prediction, 2 is TIFF and 10 to 15 are PNG; 0 and 3 are undefined values that
// exercise the handling of bad parameters. The table length must match the modulo in MakeParms.
constexpr int kPredictors[] = {0, 1, 2, 3, 10, 11, 12, 13, 14, 15};
constexpr int kBits[] = {1, 2, 4, 8, 16, 3};

// Reads the chain's description from the front of the input.
class CInput {
 public:
  CInput(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  // Yields 0 once the input is used up, so a short input still describes a whole chain. pos_ never
  // passes size_, which keeps RestSize() from wrapping.
  uint8_t Byte() { return pos_ < size_ ? data_[pos_++] : 0; }
  const uint8_t* Rest() const { return data_ + pos_; }
  size_t RestSize() const { return size_ - pos_; }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

// Takes exactly five bytes, in this order; changing the order changes what existing inputs mean.
// Bytes 4, 2, 3, 7, 1 give Predictor 10, Colors 3, BitsPerComponent 8, Columns 8 and EarlyChange
// 1.
CPDF_Owned<CPDF_DictObj> MakeParms(CInput& input) {
  CPDF_Owned<CPDF_DictObj> parms = CPDF_DictObj::New();
  parms->PutInt("Predictor", kPredictors[input.Byte() % 10]);
  parms->PutInt("Colors", 1 + input.Byte() % 4);
  parms->PutInt("BitsPerComponent", kBits[input.Byte() % 6]);
  parms->PutInt("Columns", 1 + input.Byte() % 64);
  parms->PutInt("EarlyChange", input.Byte() & 1);
  return parms;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CInput input(data, size);
  // The description takes two bytes here, six per filter and two for the sizes, so one filter uses
  // 10 bytes and four use 28. The rest is data.
  const int count = 1 + input.Byte() % 4;
  // Bit 0: the data are deflated here and a Flate filter comes first, so that the filters after
  // it see arbitrary bytes rather than whatever of the input happens to inflate.
  const bool deflate = input.Byte() & 1;
  CPDF_Owned<CPDF_DictObj> dict = CPDF_DictObj::New();
  CPDF_Owned<CPDF_ArrayObj> names = CPDF_ArrayObj::New();
  CPDF_Owned<CPDF_ArrayObj> parms = CPDF_ArrayObj::New();
  if (deflate) {
    names->PushName("FlateDecode");
    // The empty dictionary keeps DecodeParms in step with Filter, entry by entry. This filter
    // comes on top of count.
    parms->Push(CPDF_DictObj::New());
  }
  for (int i = 0; i < count; ++i) {
    const uint8_t choice = input.Byte();
    names->PushName(kNames[choice % 8]);
    parms->Push(MakeParms(input));
  }
  dict->Put("Filter", std::move(names));
  dict->Put("DecodeParms", std::move(parms));
  // Ranges from 1 to 24736. It must not be 0, or the read loop below could match 0 against 0
  // without end.
  const uint32_t readSize = 1 + input.Byte() * 97u;
  const uint32_t estimate = input.Byte() * 1000u;

  CQZ_UniqueBlock<uint8_t> stored;
  uint32_t storedSize = static_cast<uint32_t>(input.RestSize());
  if (deflate) {
    const CCodec_FlateModule flate;
    // storedSize goes in as the input length and comes back as the compressed length.
    if (!flate.Compress(input.Rest(), storedSize, &stored, &storedSize)) return 0;
  } else if (storedSize > 0) {
    stored.reset(QZ_AllocN<uint8_t>(storedSize));
    std::memcpy(stored.get(), input.Rest(), storedSize);
  }
  CPDF_Owned<CPDF_StreamObj> stream =
      CPDF_StreamObj::NewInMemory(std::move(stored), storedSize, dict.release());
  if (!stream) return 0;

  for (bool imageMode : {false, true}) {
    CPDF_StreamReader reader;
    reader.ReadAll(stream.get(), false, estimate, imageMode);
  }

  CPDF_StreamBlockReader blocks(stream.get(), false);
  CQZ_UniqueBlock<uint8_t> buffer(QZ_AllocN<uint8_t>(readSize));
  // A full buffer means more may follow and a shorter read ends the loop: with readSize 98, 250
  // decoded bytes come as 98, 98 and 54.
  while (blocks.ReadDecoded(buffer.get(), readSize) == readSize) {
  }

  // The chain fed directly, in small pieces.
  if (std::unique_ptr<CQZ_DataFilter> chain = CreateFilterChain(stream->Dict())) {
    CQZ_GrowBuf out;
    const uint8_t* raw = stream->MemoryData();
    const size_t rawSize = static_cast<size_t>(stream->RawSize());
    // 16 stored bytes are fed as 7, 7 and 2. Clearing the output before each piece keeps it from
    // piling up over the whole stream.
    for (size_t pos = 0; pos < rawSize; pos += 7) {
      out.Clear();
      chain->FeedChain(raw + pos, static_cast<uint32_t>(rawSize - pos < 7 ? rawSize - pos : 7),
                       out);
    }
    out.Clear();
    // Draining comes after the last piece, to let the filters give out what they still hold.
    chain->DrainChain(out);
  }
  return 0;
}
