// Whole-buffer decoding of a stream's `Filter` chain.
#pragma once

#include <cstdint>

#include "base/byte_string.h"
#include "base/mem_mgr.h"

class CPDF_DictObj;

// Decoded data: either a buffer of their own or the input itself.
struct CPDF_DecodedData {
  CQZ_UniqueBlock<uint8_t> owned;  // null when `data` is the caller's input
  const uint8_t* data = nullptr;
  uint32_t size = 0;
  // The filter left to the image decoders with its parameters; empty when every filter was
  // decoded.
  CQZ_ByteStr imageFilter;
  const CPDF_DictObj* imageParams = nullptr;
  // Set when a decoder stopped at the output limit: there are no data, and the stored bytes
  // are not the stream's data either.
  bool tooLarge = false;
};

// Flate (or, with `lzw`, LZW) with the predictor, colours, bits and columns of `params`
// (missing values take their defaults). Answers the input bytes consumed, or -1 when the
// parameters are negative or describe rows of 0x7FFFFFF9 bits or more, or decoding fails, or
// kCodecOutputTooLarge when the output would pass the decoding limit. `estimatedSize` 0 means
// none.
int64_t DecompressData(bool lzw, const uint8_t* src, uint32_t size, const CPDF_DictObj* params,
                       uint32_t estimatedSize, CQZ_UniqueBlock<uint8_t>* out, uint32_t* outSize);

// Runs the filters of `dict` over the input. In image mode a last Flate or run-length filter is
// left to the image decoders; DCT, CCITT fax and unknown names always are. False when `Filter`
// is neither a name nor an array (or names too many filters), or a decoder fails; the caller
// then keeps the input, unless the failure was the output limit (`tooLarge`).
bool DecodeStreamData(const uint8_t* src, uint32_t size, const CPDF_DictObj* dict,
                      uint32_t estimatedSize, bool imageMode, CPDF_DecodedData* result);
