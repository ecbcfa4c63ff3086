/*
 * Packs cross-reference entries into rows of equal size, with the offset field widened from 4 to 5
 * bytes when the largest offset needs it.
 */
#include "pdf/writer/xref_stream_entries.h"

int PDF_XRefOffsetWidth(int64_t largestOffset) {
  return largestOffset >= (int64_t{1} << 32) ? 5 : 4;
}

bool PDF_EncodeXRefEntries(const std::vector<CPDF_XRefStreamEntry>& entries, int width,
                           CQZ_GrowBuf& out) {
  const size_t rowSize = 1 + static_cast<size_t>(width) + 2;
  if (!out.Reserve(entries.size() * rowSize)) return false;
  for (const CPDF_XRefStreamEntry& entry : entries) {
    uint8_t row[16];
    row[0] = entry.type;
    // High byte first: with width 5 the shifts are 32, 24, 16, 8 and 0, so `width` must not exceed
    // the 8 bytes of `second`.
    for (int i = 0; i < width; ++i) {
      row[1 + i] = static_cast<uint8_t>(entry.second >> (8 * (width - 1 - i)));
    }
    row[1 + width] = static_cast<uint8_t>(entry.third >> 8);
    row[2 + width] = static_cast<uint8_t>(entry.third);
    if (!out.AppendBytes(row, rowSize)) return false;
  }
  return true;
}
