/*
 * Inflates a zlib stream held in memory into one zero-terminated buffer. FlateInflateBuffer sets
 * up a CInflater and takes its sizes from SizeBuffers; inputs below kFlateGrowStep bytes go into
 * one growing buffer, larger ones into pieces joined at the end. Both loops call Run until it
 * reports the end or the output reaches kCodecMaxDecodedSize, where HasMoreOutput tells data that
 * stop exactly there from data that go on. Data that break off or turn out damaged keep the output
 * produced up to that point.
 */
#include "pdf/modules/flate_inflate.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

#include "pdf/modules/codec_limits.h"
#include "pdf/modules/zlib_alloc.h"

namespace {

class CInflater {
 public:
  // The input is not copied, so `src` must outlive the inflater.
  CInflater(const uint8_t* src, uint32_t size) {
    SetZlibAllocator(&stream_);
    ready_ = inflateInit(&stream_) == Z_OK;
    stream_.next_in = const_cast<Bytef*>(src);
    stream_.avail_in = size;
  }
  ~CInflater() {
    if (ready_) inflateEnd(&stream_);
  }
  CInflater(const CInflater&) = delete;
  CInflater& operator=(const CInflater&) = delete;

  bool Ready() const { return ready_; }
  uint64_t In() const { return stream_.total_in; }
  uint64_t Out() const { return stream_.total_out; }

  // Inflates into dst[0 .. space). True while zlib answers success and fills the whole space,
  // that is while more output may follow; anything else ends the decoding with what it gave.
  bool Run(uint8_t* dst, uint32_t space, uint32_t* written) {
    stream_.next_out = dst;
    stream_.avail_out = space;
    const int answer = inflate(&stream_, Z_SYNC_FLUSH);
    *written = space - stream_.avail_out;
    // The end of the stream is answered with Z_STREAM_END, not Z_OK, so it stops the caller even
    // when the space is exactly full. If zlib has yet to see the end, the next Run may write
    // nothing, which the callers accept.
    return answer == Z_OK && stream_.avail_out == 0;
  }

  // After a Run that filled its space: whether the data go on beyond it.
  bool HasMoreOutput() {
    // This really decodes a byte and throws it away, so it may be called only where decoding stops
    // either way.
    uint8_t probe = 0;
    uint32_t written = 0;
    Run(&probe, 1, &written);
    return written > 0;
  }

 private:
  z_stream stream_ = {};
  bool ready_ = false;
};

struct FlateSizing {
  uint32_t first;  // first buffer
  uint32_t step;   // growth step
};

FlateSizing SizeBuffers(uint32_t size, uint32_t estimatedSize) {
  // Without an estimate, 4,000 input bytes give a first buffer of 8,000 and a step of 10,240;
  // 50,000 bytes give 100,000 and 50,000.
  uint64_t first = estimatedSize ? estimatedSize : 2 * static_cast<uint64_t>(size);
  uint64_t step = (!estimatedSize && size >= kFlateGrowStep) ? size : kFlateGrowStep;
  if (first > kFlateMaxBufferStep) first = step = kFlateMaxBufferStep;
  step = std::min<uint64_t>(step, kFlateMaxBufferStep);
  first = std::clamp<uint64_t>(first, 1, kCodecMaxDecodedSize);
  return {static_cast<uint32_t>(first), static_cast<uint32_t>(step)};
}

// kDone also covers data that ended in a zlib error: what was decoded before it is the result.
enum class InflateEnd { kDone, kNoMemory, kTooLarge };

// Small inputs: one buffer grown in place, always one byte larger than its capacity so that the
// terminating zero fits.
InflateEnd InflateGrowing(CInflater& inflater, uint32_t size, uint32_t estimatedSize, FlateSizing sizing,
                    CQZ_UniqueBlock<uint8_t>* out, uint32_t* outSize) {
  uint32_t capacity = sizing.first;
  CQZ_UniqueBlock<uint8_t> buffer(QZ_AllocN<uint8_t>(capacity + 1, kQZ_AllocMayFail));
  if (!buffer) return InflateEnd::kNoMemory;
  uint32_t total = 0;
  for (;;) {
    uint32_t written = 0;
    // The loop goes on only after a full buffer, so each later Run starts exactly where the old
    // capacity ended.
    const bool more = inflater.Run(buffer.get() + total, capacity - total, &written);
    total += written;
    if (!more) break;
    if (capacity >= kCodecMaxDecodedSize) {
      if (inflater.HasMoreOutput()) return InflateEnd::kTooLarge;
      break;
    }
    uint64_t grown = static_cast<uint64_t>(capacity) + sizing.step;
    if (!estimatedSize && inflater.In() > 0) {
      // The ratio seen so far can outgrow the fixed step. For 1,000 input bytes with 100 consumed
      // and 2,000 produced, the ratio is 20, so the buffer grows to 20,000 rather than 12,240.
      const uint64_t ratio = (inflater.Out() + inflater.In() - 1) / inflater.In();
      grown = std::max<uint64_t>(grown, size * std::min<uint64_t>(ratio, kFlateMaxRatioEstimate));
    }
    capacity = static_cast<uint32_t>(std::min<uint64_t>(grown, kCodecMaxDecodedSize));
    uint8_t* larger = QZ_ReallocN(buffer.get(), capacity + 1, kQZ_AllocMayFail);
    if (!larger) return InflateEnd::kNoMemory;
    // The reallocation has already dealt with the old block, so it must be released, not freed.
    // When it fails, `buffer` still owns that block and frees it on return.
    buffer.release();
    buffer.reset(larger);
  }
  // Returns memory when less than half is used; if shrinking fails, the larger buffer is kept.
  if (total < capacity / 2) {
    if (uint8_t* fitted = QZ_ReallocN(buffer.get(), total + 1, kQZ_AllocMayFail)) {
      buffer.release();
      buffer.reset(fitted);
    }
  }
  buffer.get()[total] = 0;
  *outSize = total;
  *out = std::move(buffer);
  return InflateEnd::kDone;
}

// The pieces of a large inflate, joined once at the end.
class CPieceList {
 public:
  CPieceList() = default;
  CPieceList(const CPieceList&) = delete;
  CPieceList& operator=(const CPieceList&) = delete;
  ~CPieceList() {
    for (uint32_t i = 0; i < count_; ++i) QZ_Free(pieces_[i].data);
    QZ_Free(pieces_);
  }

  uint8_t* Add(uint32_t size) {
    if (count_ == capacity_) {
      const uint32_t grown = capacity_ ? capacity_ * 2 : 16;
      Piece* larger = QZ_ReallocN(pieces_, grown, kQZ_AllocMayFail);
      if (!larger) return nullptr;
      pieces_ = larger;
      capacity_ = grown;
    }
    uint8_t* data = QZ_AllocN<uint8_t>(size, kQZ_AllocMayFail);
    // Counted only once allocated, so the destructor and Join meet no null piece.
    if (data) pieces_[count_++] = {data, 0};
    return data;
  }
  // Refers to the piece of the latest successful Add, so one must have come before.
  void SetFilled(uint32_t filled) { pieces_[count_ - 1].filled = filled; }

  // Copies the pieces into `dst`.
  void Join(uint8_t* dst) const {
    for (uint32_t i = 0; i < count_; ++i) {
      std::memcpy(dst, pieces_[i].data, pieces_[i].filled);
      dst += pieces_[i].filled;
    }
  }

 private:
  struct Piece {
    uint8_t* data;
    uint32_t filled;
  };
  Piece* pieces_ = nullptr;
  uint32_t count_ = 0;
  uint32_t capacity_ = 0;
};

InflateEnd InflatePieces(CInflater& inflater, FlateSizing sizing, CQZ_UniqueBlock<uint8_t>* out,
                         uint32_t* outSize) {
  // Finished pieces stay where they are while the output grows, so the decoded bytes are copied
  // only once, in Join.
  CPieceList pieces;
  uint32_t total = 0;
  uint32_t pieceSize = sizing.first;
  for (;;) {
    uint8_t* piece = pieces.Add(pieceSize);
    if (!piece) return InflateEnd::kNoMemory;
    uint32_t written = 0;
    const bool more = inflater.Run(piece, pieceSize, &written);
    pieces.SetFilled(written);
    total += written;
    if (!more) break;
    if (total >= kCodecMaxDecodedSize) {
      if (inflater.HasMoreOutput()) return InflateEnd::kTooLarge;
      break;
    }
    // Capping the piece at what is left lets `total` reach the limit but not pass it.
    pieceSize = std::min(sizing.step, kCodecMaxDecodedSize - total);
  }
  CQZ_UniqueBlock<uint8_t> buffer(
      QZ_AllocN<uint8_t>(static_cast<size_t>(total) + 1, kQZ_AllocMayFail));
  if (!buffer) return InflateEnd::kNoMemory;
  pieces.Join(buffer.get());
  buffer.get()[total] = 0;
  *outSize = total;
  *out = std::move(buffer);
  return InflateEnd::kDone;
}

}  // namespace

int64_t FlateInflateBuffer(const uint8_t* src, uint32_t size, uint32_t estimatedSize,
                           CQZ_UniqueBlock<uint8_t>* out, uint32_t* outSize) {
  out->reset();
  *outSize = 0;
  if (size == 0) return 0;
  CInflater inflater(src, size);
  if (!inflater.Ready()) return 0;
  const FlateSizing sizing = SizeBuffers(size, estimatedSize);
  const InflateEnd end = size < kFlateGrowStep
                             ? InflateGrowing(inflater, size, estimatedSize, sizing, out, outSize)
                             : InflatePieces(inflater, sizing, out, outSize);
  // Counts only the input zlib consumed, so bytes after the end of the stream are left out.
  if (end == InflateEnd::kDone) return static_cast<int64_t>(inflater.In());
  out->reset();
  *outSize = 0;
  // An allocation failure gives no output and nothing consumed.
  return end == InflateEnd::kTooLarge ? kCodecOutputTooLarge : 0;
}
