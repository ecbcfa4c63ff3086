// The binary entries of a cross-reference stream.
#pragma once

#include <cstdint>
#include <vector>

#include "base/grow_buf.h"

struct CPDF_XRefStreamEntry {
  uint8_t type = 0;     // 0 free, 1 at an offset, 2 inside an object stream
  uint64_t second = 0;  // offset or object-stream number
  uint32_t third = 0;   // generation or index (16 bits written)
};

// Bytes of the second field: 5 once an offset reaches 2^32, else 4.
int PDF_XRefOffsetWidth(int64_t largestOffset);

// Each entry as 1 + width + 2 big-endian bytes (the low `width` bytes of the second field).
bool PDF_EncodeXRefEntries(const std::vector<CPDF_XRefStreamEntry>& entries, int width,
                           CQZ_GrowBuf& out);
