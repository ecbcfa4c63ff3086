/*
 * Turns glyph names into indexes of kGlyphNames and back; the lookup halves the range at each
 * step, so the table must stay sorted as Compare orders names.
 */
#include "pdf/fonts/glyph_names.h"

#include "pdf/fonts/stock_font_data.h"

uint16_t GlyphNameIndex(CQZ_ByteView name) {
  int32_t low = 0;
  int32_t high = kGlyphNameCount;
  while (low < high) {
    const int32_t mid = low + (high - low) / 2;
    const int cmp = CQZ_ByteView(kGlyphNames[mid]).Compare(name);
    if (cmp == 0) return static_cast<uint16_t>(mid);
    if (cmp < 0) {
      low = mid + 1;
    } else {
      high = mid;
    }
  }
  return kNoGlyph;
}

CQZ_ByteView GlyphNameAt(uint16_t index) {
  if (index >= kGlyphNameCount) return {};
  return kGlyphNames[index];
}
