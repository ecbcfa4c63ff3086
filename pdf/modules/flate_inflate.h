// Whole-buffer inflate of zlib data.
#pragma once

#include <cstdint>

#include "base/mem_mgr.h"

// Inflates src into a new buffer that carries one zero byte after its `*outSize` bytes.
// `estimatedSize` (0 = none) sizes the first buffer. Corrupt or truncated data give what the
// intact part yields. Answers the input bytes consumed; when a buffer cannot be allocated, no
// output and 0; when the output would pass kCodecMaxDecodedSize, no output and
// kCodecOutputTooLarge.
int64_t FlateInflateBuffer(const uint8_t* src, uint32_t size, uint32_t estimatedSize,
                            CQZ_UniqueBlock<uint8_t>* out, uint32_t* outSize);
