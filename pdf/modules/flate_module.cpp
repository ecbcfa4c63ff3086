/*
 * Decodes Flate and LZW data and compresses to zlib data, with the predictor step on the
 * uncompressed side in both directions. Decoding fills a whole buffer by inflate or LZW and then
 * turns predicted rows back into plain bytes; encoding applies the predictor to a separate buffer
 * and hands that to Compress. Compress and the incremental stream share one deflate wrapper, which
 * must report ready before it is given input and run. Results are built in local buffers and moved
 * to the caller at the end, so a failed step hands over nothing partial.
 */
#include "pdf/modules/flate_module.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

#include "pdf/modules/codec_limits.h"
#include "pdf/modules/flate_inflate.h"
#include "pdf/modules/lzw_decoder.h"
#include "pdf/modules/predictor.h"
#include "pdf/modules/zlib_alloc.h"

namespace {

// Owns one z_stream from construction to destruction. Copying is deleted because two objects would
// both end the same zlib state.
class CZlibDeflateStream final : public CCodec_DeflateStream {
 public:
  CZlibDeflateStream() {
    // The allocator must be set before deflateInit, which already allocates its state through it.
    SetZlibAllocator(&stream_);
    ready_ = deflateInit(&stream_, Z_DEFAULT_COMPRESSION) == Z_OK;
  }
  ~CZlibDeflateStream() override {
    // After a failed deflateInit there is no state to release.
    if (ready_) deflateEnd(&stream_);
  }
  CZlibDeflateStream(const CZlibDeflateStream&) = delete;
  CZlibDeflateStream& operator=(const CZlibDeflateStream&) = delete;

  bool Ready() const { return ready_; }

  void SetInput(const uint8_t* src, uint32_t size) override {
    stream_.next_in = const_cast<Bytef*>(src);
    stream_.avail_in = size;
  }

  int64_t Run(uint8_t* dst, uint32_t space, bool finish) override {
    stream_.next_out = dst;
    stream_.avail_out = space;
    // Without finish, zlib may hold input back in its own state, so 0 bytes written is a normal
    // answer. With finish, the call has to be repeated with fresh output space until the end of
    // the data is written.
    const int answer = deflate(&stream_, finish ? Z_FINISH : Z_NO_FLUSH);
    // Z_BUF_ERROR only says that no progress was possible, which is no failure.
    if (answer != Z_OK && answer != Z_STREAM_END && answer != Z_BUF_ERROR) return -1;
    // Z_OK with finish set means that the space ran out first, so this stays false until the
    // stream's end is out.
    finished_ = answer == Z_STREAM_END;
    return space - stream_.avail_out;
  }

  uint32_t FreeOutput() const override { return stream_.avail_out; }
  // The last Run wrote the end of the data.
  bool Finished() const { return finished_; }

 private:
  z_stream stream_ = {};
  bool ready_ = false;
  bool finished_ = false;
};

// Undoes the predictor on a decoded buffer, replacing it.
bool UndoPredictor(const CCodec_PredictorParams& params, CQZ_UniqueBlock<uint8_t>* data,
                   uint32_t* size) {
  const CodecPredictorMode mode = PredictorModeOf(params.predictor);
  if (mode == CodecPredictorMode::kNone) return true;
  CCodec_RowLayout layout;
  if (!CCodec_RowLayout::Make(params.colors, params.bitsPerComponent, params.columns, &layout))
    return false;
  if (mode == CodecPredictorMode::kTiff) {
    // TIFF differencing keeps the size, so it is undone in place; PNG rows lose their tag bytes
    // and go to a new buffer.
    TiffPredictorDecode(data->get(), *size, layout);
    return true;
  }
  CQZ_UniqueBlock<uint8_t> rows;
  uint32_t rowsSize = 0;
  if (!PngPredictorDecode(data->get(), *size, layout, &rows, &rowsSize)) return false;
  *data = std::move(rows);
  *size = rowsSize;
  return true;
}

}  // namespace

int64_t CCodec_FlateModule::Decompress(bool lzw, const uint8_t* src, uint32_t size,
                                       bool earlyChange, const CCodec_PredictorParams& params,
                                       uint32_t estimatedSize, CQZ_UniqueBlock<uint8_t>* out,
                                       uint32_t* outSize) const {
  // Cleared first so that every failing return below leaves the caller without output.
  out->reset();
  *outSize = 0;
  CQZ_UniqueBlock<uint8_t> data;
  uint32_t dataSize = 0;
  const int64_t consumed = lzw ? LzwDecodeBuffer(src, size, earlyChange, &data, &dataSize)
                               : FlateInflateBuffer(src, size, estimatedSize, &data, &dataSize);
  if (consumed < 0) return consumed;
  // Inflate leaves data null when it cannot allocate; the predictor is then skipped and the
  // consumed count of 0 goes back with no output.
  if (data && !UndoPredictor(params, &data, &dataSize)) return -1;
  *out = std::move(data);
  *outSize = dataSize;
  return consumed;
}

bool CCodec_FlateModule::Compress(const uint8_t* src, uint32_t size, CQZ_UniqueBlock<uint8_t>* out,
                                  uint32_t* outSize) const {
  // The traditional bound (0.1% plus 12 bytes), or zlib's own where that is larger.
  const uint64_t bound =
      std::max<uint64_t>(static_cast<uint64_t>(size) + size / 1000 + 12, compressBound(size));
  // For 100000 input bytes the traditional bound is 100000 + 100 + 12 = 100112. The sum is formed
  // in 64 bits, so a size near the 32-bit limit cannot wrap before this check.
  if (bound > kQZ_MaxCountedBytes) return false;
  CQZ_UniqueBlock<uint8_t> buffer(QZ_AllocN<uint8_t>(bound, kQZ_AllocMayFail));
  if (!buffer) return false;
  // One finishing deflate call, as zlib's single-call compression does, with its memory taken
  // from the manager.
  CZlibDeflateStream stream;
  if (!stream.Ready()) return false;
  stream.SetInput(src, size);
  const int64_t written = stream.Run(buffer.get(), static_cast<uint32_t>(bound), true);
  // A stream that did not reach its end would be cut off, so it counts as failure; out and outSize
  // then keep their old values.
  if (written < 0 || !stream.Finished()) return false;
  *out = std::move(buffer);
  *outSize = static_cast<uint32_t>(written);
  return true;
}

bool CCodec_FlateModule::CompressWithPredictor(const uint8_t* src, uint32_t size,
                                               const CCodec_PredictorParams& params,
                                               CQZ_UniqueBlock<uint8_t>* out,
                                               uint32_t* outSize) const {
  const CodecPredictorMode mode = PredictorModeOf(params.predictor);
  // Empty input has no rows to predict, so the layout parameters are not even checked.
  if (mode == CodecPredictorMode::kNone || size == 0) return Compress(src, size, out, outSize);
  CCodec_RowLayout layout;
  if (!CCodec_RowLayout::Make(params.colors, params.bitsPerComponent, params.columns, &layout))
    return false;
  CQZ_UniqueBlock<uint8_t> coded;
  uint32_t codedSize = 0;
  if (mode == CodecPredictorMode::kTiff) {
    // The differencing works in place and src is const, so it runs on a copy.
    coded.reset(QZ_AllocN<uint8_t>(size, kQZ_AllocMayFail));
    if (!coded) return false;
    std::memcpy(coded.get(), src, size);
    codedSize = size;
    TiffPredictorEncode(coded.get(), codedSize, layout);
  } else {
    // Predictor 12 gives tag 2, and 15 or more gives 5. The cap comes before the narrowing to a
    // byte, since otherwise 267 would turn into 257 and wrap to tag 1.
    const uint8_t tag = static_cast<uint8_t>(std::min(params.predictor - kPngPredictorBase, 5));
    if (!PngPredictorEncode(src, size, layout, tag, &coded, &codedSize)) return false;
  }
  return Compress(coded.get(), codedSize, out, outSize);
}

std::unique_ptr<CCodec_DeflateStream> CCodec_FlateModule::CreateDeflateStream() const {
  std::unique_ptr<CZlibDeflateStream> stream(new CZlibDeflateStream);
  if (!stream || !stream->Ready()) return nullptr;
  return stream;
}
