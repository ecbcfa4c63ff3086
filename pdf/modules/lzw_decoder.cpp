/*
 * Turns variable-width codes back into bytes with a string table that grows as the codes arrive.
 * Next pulls codes through ReadCode, extends the table while there is room, and leaves one string
 * for StringSize and CopyString to deliver before the next call. The bit accumulator, the table
 * and the previous code persist between calls, so input may come in pieces. The whole-buffer
 * function runs a fresh decoder twice over the same input, first to measure and then to write.
 */
#include "pdf/modules/lzw_decoder.h"

#include <cstring>

CCodec_LzwDecoder::CCodec_LzwDecoder(bool earlyChange) : earlyChange_(earlyChange) {
  // Literals are one-byte strings that end each prefix chain; Clear leaves them in place.
  for (uint32_t code = 0; code < 256; ++code) {
    length_[code] = 1;
    last_[code] = static_cast<uint8_t>(code);
    first_[code] = static_cast<uint8_t>(code);
  }
}

void CCodec_LzwDecoder::Clear() {
  // Old entries need no wiping, because a code at or above nextCode_ is not looked up until it has
  // been written again.
  nextCode_ = kLzwFirstFreeCode;
  width_ = kLzwMinCodeWidth;
  previous_ = -1;
}

void CCodec_LzwDecoder::AddEntry(uint32_t prefix, uint8_t last) {
  // A full table stays as it is until the next clear code.
  if (nextCode_ >= kLzwTableSize) return;
  prefix_[nextCode_] = static_cast<uint16_t>(prefix);
  length_[nextCode_] = static_cast<uint16_t>(length_[prefix] + 1);
  last_[nextCode_] = last;
  first_[nextCode_] = first_[prefix];
  ++nextCode_;
  // The width grows when the next code reaches 512, 1024 and 2048, one code earlier with
  // EarlyChange.
  const uint32_t reach = nextCode_ + (earlyChange_ ? 1 : 0);
  // With nextCode_ at 511 the width becomes 10 with EarlyChange and stays 9 without.
  width_ = reach < 512 ? 9 : reach < 1024 ? 10 : reach < 2048 ? 11 : kLzwMaxCodeWidth;
}

bool CCodec_LzwDecoder::ReadCode(const uint8_t* src, uint32_t size, uint32_t* pos, uint32_t* code) {
  // Bits are taken from the top: at width 9, bytes 0x20 0x85 give code 65 and leave 7 bits of
  // value 5. If input runs out, the gathered bits wait for the next call.
  while (bitCount_ < width_) {
    if (*pos >= size) return false;
    bits_ = (bits_ << 8) | src[(*pos)++];
    bitCount_ += 8;
  }
  bitCount_ -= width_;
  *code = (bits_ >> bitCount_) & ((1u << width_) - 1);
  bits_ &= (1u << bitCount_) - 1;
  return true;
}

CCodec_LzwDecoder::Step CCodec_LzwDecoder::Next(const uint8_t* src, uint32_t size, uint32_t* pos) {
  uint32_t code = 0;
  while (ReadCode(src, size, pos, &code)) {
    if (code == kLzwClearCode) {
      Clear();
      continue;
    }
    if (code == kLzwEndCode) return Step::kEnd;
    // Right after a clear there is no string to extend, so no entry is added and only a literal
    // can be resolved.
    if (previous_ < 0) {
      if (code > 255) return Step::kError;
    } else if (code < nextCode_) {
      // The new entry is the previous string plus the first byte of this one. In the next branch,
      // 97 followed by the code about to be assigned defines that code as 97 97.
      AddEntry(static_cast<uint32_t>(previous_), first_[code]);
    } else if (code == nextCode_) {
      // The string being defined: the previous string plus its own first byte.
      AddEntry(static_cast<uint32_t>(previous_), first_[previous_]);
    } else {
      return Step::kError;
    }
    previous_ = static_cast<int32_t>(code);
    current_ = code;
    return Step::kString;
  }
  return Step::kNeedInput;
}

void CCodec_LzwDecoder::CopyString(uint8_t* dst) const {
  uint32_t code = current_;
  // Following prefixes yields the last byte first, so dst is filled from its end.
  for (uint32_t i = length_[current_]; i > 0; --i) {
    dst[i - 1] = last_[code];
    code = prefix_[code];
  }
}

namespace {

// One pass over the codes; counts only when `dst` is null. Answers the bytes consumed, -1, or
// kCodecOutputTooLarge when a string would not fit into `capacity`.
int64_t LzwPass(const uint8_t* src, uint32_t size, bool earlyChange, uint8_t* dst,
                uint32_t capacity, uint32_t* produced) {
  CCodec_LzwDecoder decoder(earlyChange);
  uint32_t pos = 0;
  uint32_t total = 0;
  for (;;) {
    const CCodec_LzwDecoder::Step step = decoder.Next(src, size, &pos);
    if (step == CCodec_LzwDecoder::Step::kError) return -1;
    // Running out of input ends the pass just as the end code does, which keeps the strings
    // decoded so far.
    if (step != CCodec_LzwDecoder::Step::kString) break;
    const uint32_t length = decoder.StringSize();
    // total never exceeds capacity, so the subtraction cannot wrap.
    if (length > capacity - total) return kCodecOutputTooLarge;
    if (dst) decoder.CopyString(dst + total);
    total += length;
  }
  *produced = total;
  return pos;
}

}  // namespace

int64_t LzwDecodeBuffer(const uint8_t* src, uint32_t size, bool earlyChange,
                        CQZ_UniqueBlock<uint8_t>* out, uint32_t* outSize) {
  uint32_t measured = 0;
  const int64_t measuredAnswer =
      LzwPass(src, size, earlyChange, nullptr, kCodecMaxDecodedSize, &measured);
  if (measuredAnswer == kCodecOutputTooLarge) return kCodecOutputTooLarge;
  if (measuredAnswer < 0 || measured == 0) return -1;
  CQZ_UniqueBlock<uint8_t> buffer(QZ_AllocN<uint8_t>(measured + 1, kQZ_AllocMayFail));
  if (!buffer) return -1;
  uint32_t produced = 0;
  const int64_t consumed = LzwPass(src, size, earlyChange, buffer.get(), measured, &produced);
  buffer.get()[produced] = 0;
  *outSize = produced;
  *out = std::move(buffer);
  return consumed;
}
