/*
 * Pulls strings from the LZW decoder and appends them until the input runs out, the data end or
 * the call has produced a full piece. The decoder object lives as long as the filter and carries
 * its state from call to call.
 */
#include "pdf/parser/filters/lzw_filter.h"

#include "pdf/parser/filters/filter_limits.h"

uint32_t CPDF_LzwFilter::Feed(const uint8_t* src, uint32_t size, CQZ_GrowBuf& out) {
  const size_t start = out.GetSize();
  uint32_t pos = 0;
  // The limit is tested between strings, so the last one may overshoot it; input not yet used goes
  // back to the base class.
  while (out.GetSize() - start < kFilterPieceSize) {
    switch (decoder_.Next(src, size, &pos)) {
      case CCodec_LzwDecoder::Step::kNeedInput:
        return pos;
      case CCodec_LzwDecoder::Step::kEnd:
        EndData();
        return pos;
      case CCodec_LzwDecoder::Step::kError:
        // A code that cannot be resolved ends the data.
        RaiseError();
        return pos;
      case CCodec_LzwDecoder::Step::kString: {
        const size_t before = out.GetSize();
        if (!out.Resize(before + decoder_.StringSize())) {
          RaiseError();
          return pos;
        }
        decoder_.CopyString(out.Data() + before);
        break;
      }
    }
  }
  return pos;
}
