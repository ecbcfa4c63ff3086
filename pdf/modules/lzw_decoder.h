// LZW decoding of the PDF format: 9- to 12-bit codes, a clear code and an end code, with or
// without EarlyChange. The decoder is incremental so that the streaming filter and the whole-buffer
// decoder share it.
#pragma once

#include <cstdint>

#include "base/mem_mgr.h"
#include "pdf/modules/codec_limits.h"

class CCodec_LzwDecoder {
 public:
  enum class Step {
    kNeedInput,  // the bytes were used up before a whole string was decoded
    kString,     // a string was decoded: StringSize / CopyString
    kEnd,        // the end code was read
    kError,      // a code that is neither literal nor known
  };

  explicit CCodec_LzwDecoder(bool earlyChange);

  // Reads codes from src[*pos .. size) until one string is decoded; *pos advances past the bytes
  // whose bits were taken. Clear codes are handled on the way.
  Step Next(const uint8_t* src, uint32_t size, uint32_t* pos);

  // The last decoded string.
  uint32_t StringSize() const { return length_[current_]; }
  void CopyString(uint8_t* dst) const;

 private:
  bool ReadCode(const uint8_t* src, uint32_t size, uint32_t* pos, uint32_t* code);
  void Clear();
  void AddEntry(uint32_t prefix, uint8_t last);

  bool earlyChange_;
  uint32_t bits_ = 0;  // bit accumulator, `bitCount_` valid low bits
  uint32_t bitCount_ = 0;
  uint32_t width_ = kLzwMinCodeWidth;
  uint32_t nextCode_ = kLzwFirstFreeCode;
  int32_t previous_ = -1;  // the code before, -1 right after a clear
  uint32_t current_ = 0;
  // Code table: each string is its prefix code's string plus one byte.
  uint16_t prefix_[kLzwTableSize] = {};
  uint16_t length_[kLzwTableSize] = {};
  uint8_t last_[kLzwTableSize] = {};
  uint8_t first_[kLzwTableSize] = {};
};

// Whole-buffer LZW: measures the output, then decodes into a buffer of that size plus one zero
// byte. Answers the input bytes consumed, or -1 when a code cannot be resolved, the output is
// empty or cannot be allocated, or kCodecOutputTooLarge (and no output) when the output would
// pass kCodecMaxDecodedSize.
int64_t LzwDecodeBuffer(const uint8_t* src, uint32_t size, bool earlyChange,
                        CQZ_UniqueBlock<uint8_t>* out, uint32_t* outSize);
