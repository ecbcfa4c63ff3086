/*
 * Finds a glyph's metrics by binary search, which relies on the font's glyphs being sorted by name
 * index; a font out of range or kNoGlyph gives null before any table is read.
 */
#include "pdf/fonts/stock_fonts.h"

#include <algorithm>

const CPDF_StockGlyph* FindStockGlyph(int32_t font, uint16_t name) {
  if (font < 0 || font >= kStockFontCount || name == kNoGlyph) return nullptr;
  const CPDF_StockFontData& data = kStockFonts[font];
  const CPDF_StockGlyph* end = data.glyphs + data.glyphCount;
  const CPDF_StockGlyph* found = std::lower_bound(
      data.glyphs, end, name, [](const CPDF_StockGlyph& g, uint16_t n) { return g.name < n; });
  return found != end && found->name == name ? found : nullptr;
}
