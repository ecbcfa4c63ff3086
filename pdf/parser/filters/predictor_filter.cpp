/*
 * Collects decoded bytes into rows and undoes the PNG or TIFF prediction on each complete row.
 * Feed fills row_ across calls, EmitRow decodes it in place and appends it, and for PNG the result
 * is kept in previous_ as the reference for the next row.
 */
#include "pdf/parser/filters/predictor_filter.h"

#include <algorithm>
#include <cstring>

// A 12-byte row makes fullRow_ 13 for PNG and 12 for TIFF; the sum is 64-bit so that the tag byte
// cannot overflow it.
CPDF_PredictorFilter::CPDF_PredictorFilter(CodecPredictorMode mode, const CCodec_RowLayout& layout,
                                           bool valid)
    : mode_(mode),
      layout_(layout),
      valid_(valid),
      fullRow_(static_cast<uint64_t>(layout.rowSize) + (mode == CodecPredictorMode::kPng ? 1 : 0)) {
}

uint32_t CPDF_PredictorFilter::Feed(const uint8_t* src, uint32_t size, CQZ_GrowBuf& out) {
  if (!valid_) {
    RaiseError();
    return 0;
  }
  uint32_t pos = 0;
  while (pos < size) {
    const uint64_t wanted = fullRow_ - row_.GetSize();
    const uint32_t take = static_cast<uint32_t>(std::min<uint64_t>(wanted, size - pos));
    if (!row_.AppendBytes(src + pos, take)) {
      RaiseError();
      return pos;
    }
    pos += take;
    if (row_.GetSize() == fullRow_) EmitRow(out);
    if (AtEnd()) return pos;
  }
  return pos;
}

void CPDF_PredictorFilter::Drain(CQZ_GrowBuf& out) {
  // A non-empty PNG row holds at least its tag byte, which EmitRow reads unconditionally.
  if (valid_ && !row_.IsEmpty()) EmitRow(out);
}

void CPDF_PredictorFilter::EmitRow(CQZ_GrowBuf& out) {
  uint8_t* data = row_.Data();
  uint32_t length = static_cast<uint32_t>(row_.GetSize());
  if (mode_ == CodecPredictorMode::kPng) {
    const uint8_t tag = data[0];
    ++data;
    --length;
    // The first row has no row above it, which is passed as null.
    PngUnfilterRow(tag, data, previous_.IsEmpty() ? nullptr : previous_.Data(), length,
                   layout_.bytesPerPixel);
  } else {
    TiffUndoRow(data, length, layout_);
  }
  if (!out.AppendBytes(data, length)) {
    RaiseError();
    return;
  }
  if (mode_ == CodecPredictorMode::kPng) {
    // PNG prediction refers to the decoded row above, so the copy is taken after unfiltering and
    // without the tag byte.
    previous_.Clear();
    if (!previous_.AppendBytes(data, length)) RaiseError();
  }
  // Feed works out the bytes still wanted from the size of row_, so it must be empty before the
  // next row.
  row_.Clear();
}
