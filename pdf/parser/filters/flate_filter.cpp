/*
 * Inflates zlib data through one z_stream kept for the life of the filter, so each call goes on
 * where the last one stopped. Feed lends zlib the caller's bytes for a single call and answers how
 * many were used; Drain runs the same loop without input to collect output zlib still holds. After
 * a failed inflateInit, Feed raises the error and Drain does nothing.
 */
#include "pdf/parser/filters/flate_filter.h"

#include "pdf/modules/zlib_alloc.h"
#include "pdf/parser/filters/filter_limits.h"

CPDF_FlateFilter::CPDF_FlateFilter() {
  SetZlibAllocator(&stream_);
  ready_ = inflateInit(&stream_) == Z_OK;
}

CPDF_FlateFilter::~CPDF_FlateFilter() {
  if (ready_) inflateEnd(&stream_);
}

uint32_t CPDF_FlateFilter::Feed(const uint8_t* src, uint32_t size, CQZ_GrowBuf& out) {
  if (!ready_) {
    RaiseError();
    return 0;
  }
  stream_.next_in = const_cast<Bytef*>(src);
  stream_.avail_in = size;
  Inflate(out, true);
  const uint32_t left = stream_.avail_in;
  // zlib must not keep pointers into the caller's bytes.
  stream_.next_in = nullptr;
  stream_.avail_in = 0;
  return size - left;
}

void CPDF_FlateFilter::Drain(CQZ_GrowBuf& out) {
  if (ready_) Inflate(out, false);
}

void CPDF_FlateFilter::Inflate(CQZ_GrowBuf& out, bool pause) {
  const size_t start = out.GetSize();
  for (;;) {
    const size_t before = out.GetSize();
    if (!out.Resize(before + kFilterPieceSize)) {
      RaiseLimit();
      return;
    }
    stream_.next_out = out.Data() + before;
    stream_.avail_out = kFilterPieceSize;
    const int answer = inflate(&stream_, Z_SYNC_FLUSH);
    // Cuts the piece to what zlib wrote: with 15480 bytes of avail_out left, 5000 of the 20480 are
    // kept.
    out.Resize(before + kFilterPieceSize - stream_.avail_out);
    if (answer == Z_STREAM_END) {
      EndData();
      return;
    }
    // Corrupt data end the stream with what they gave; Z_BUF_ERROR only asks for more input.
    if (answer != Z_OK && answer != Z_BUF_ERROR) {
      RaiseError();
      return;
    }
    // A completely filled piece may leave output inside zlib, so the loop goes round again even
    // when no input is left.
    if (stream_.avail_out > 0 && (stream_.avail_in == 0 || answer == Z_BUF_ERROR)) return;
    if (pause && stream_.avail_in > 0 && out.GetSize() - start >= kFilterPieceSize) return;
  }
}
