/*
 * Decodes run-length data as a state machine: a length byte opens a literal or repeat run, and
 * state_ with remaining_ carries an unfinished run into the next Feed, so input may be split
 * anywhere. Output is appended through Counted, which enforces the limit.
 */
#include "pdf/parser/filters/runlength_filter.h"

#include <algorithm>

#include "pdf/modules/codec_limits.h"
#include "pdf/parser/filters/filter_limits.h"

namespace {

constexpr uint8_t kEndOfData = 128;

}  // namespace

uint32_t CPDF_RunLenFilter::Feed(const uint8_t* src, uint32_t size, CQZ_GrowBuf& out) {
  const size_t start = out.GetSize();
  uint32_t pos = 0;
  while (pos < size && !AtEnd()) {
    switch (state_) {
      case State::kLength: {
        // Pausing only between runs lets a call pass kFilterPieceSize by up to 127 bytes.
        if (out.GetSize() - start >= kFilterPieceSize) return pos;
        const uint8_t length = src[pos++];
        if (length == kEndOfData) {
          EndData();
        } else if (length < kEndOfData) {
          state_ = State::kLiteral;
          // Length 2 announces 3 literal bytes.
          remaining_ = length + 1u;
        } else {
          state_ = State::kRepeat;
          // Length 254 repeats the next byte 257 - 254 = 3 times.
          remaining_ = 257u - length;
        }
        break;
      }
      case State::kLiteral: {
        const uint32_t take = std::min(remaining_, size - pos);
        if (!Put(out, src + pos, take)) return pos;
        pos += take;
        remaining_ -= take;
        if (remaining_ == 0) state_ = State::kLength;
        break;
      }
      case State::kRepeat:
        if (!PutRepeat(out, src[pos++], remaining_)) return pos;
        state_ = State::kLength;
        break;
    }
  }
  return pos;
}

void CPDF_RunLenFilter::Drain(CQZ_GrowBuf& out) {
  // Applies to both kinds of run; a repeat whose byte never came becomes zeros too.
  if (state_ != State::kLength) PutRepeat(out, 0, remaining_);
  state_ = State::kLength;
}

bool CPDF_RunLenFilter::Put(CQZ_GrowBuf& out, const uint8_t* bytes, uint32_t count) {
  return Counted(out.AppendBytes(bytes, count), count);
}

bool CPDF_RunLenFilter::PutRepeat(CQZ_GrowBuf& out, uint8_t byte, uint32_t count) {
  return Counted(out.AppendFill(byte, count), count);
}

bool CPDF_RunLenFilter::Counted(bool appended, uint32_t count) {
  total_ += count;
  // Reaching the limit exactly already counts as an error, though the bytes have been appended by
  // then.
  if (!appended || total_ >= kRunLengthMaxOutput) {
    RaiseLimit();
    return false;
  }
  return true;
}
