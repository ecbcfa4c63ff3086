// Compiled-in metrics of the standard 14 fonts and the simple-font base encodings, generated
// by tools/gen_font_tables.py. Glyphs are named by their index into kGlyphNames (sorted by
// bytes), so an encoding is 256 indexes and a font's glyphs are sorted by that index.
#pragma once

#include <cstdint>

inline constexpr uint16_t kNoGlyph = 0xFFFF;
inline constexpr int32_t kStockFontCount = 14;

// Width and box (llx, lly, urx, ury) in thousandths of text space.
struct CPDF_StockGlyph {
  uint16_t name;
  int16_t width;
  int16_t box[4];
};

struct CPDF_StockFontData {
  const char* name;
  const CPDF_StockGlyph* glyphs;
  int32_t glyphCount;
  int16_t fontBox[4];
  // The font's own encoding (symbolic fonts); null for fonts whose own is StandardEncoding.
  const uint16_t* builtin;
};

extern const char* const kGlyphNames[];
extern const int32_t kGlyphNameCount;
extern const uint16_t kStandardEncoding[256];
extern const uint16_t kWinAnsiEncoding[256];
extern const uint16_t kMacRomanEncoding[256];
// Sorted by name.
extern const CPDF_StockFontData kStockFonts[kStockFontCount];
