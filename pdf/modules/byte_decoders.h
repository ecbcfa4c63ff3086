// Whole-buffer decoders of the text and run-length filters. Each reads `size` bytes of `src`
// and writes a new buffer (null when nothing was decoded) followed by one zero byte that is not
// counted in `*outSize`. The answer is the number of input bytes consumed, or -1 on failure.
#pragma once

#include <cstdint>

#include "base/mem_mgr.h"

// ASCII base-85: white space is skipped, "z" gives four zero bytes, the first other byte ends
// the data (a ">" right after it is consumed too, so "~>" is), a final partial group of n bytes
// gives n - 1 bytes.
int64_t Ascii85DecodeData(const uint8_t* src, uint32_t size, CQZ_UniqueBlock<uint8_t>* out,
                          uint32_t* outSize);

// Hexadecimal digits in pairs up to ">" (consumed) or the end; other bytes are skipped; an odd
// final digit is completed with 0.
int64_t AsciiHexDecodeData(const uint8_t* src, uint32_t size, CQZ_UniqueBlock<uint8_t>* out,
                           uint32_t* outSize);

// Run-length: length byte L < 128 copies L + 1 bytes, L > 128 repeats the next byte 257 - L
// times, 128 ends the data. Runs cut short by the end of the input are completed with zeros. A
// total above kRunLengthMaxOutput - 1 bytes fails.
int64_t RunLengthDecodeData(const uint8_t* src, uint32_t size, CQZ_UniqueBlock<uint8_t>* out,
                            uint32_t* outSize);
