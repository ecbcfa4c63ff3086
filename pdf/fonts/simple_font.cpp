/*
 * Works out the width and box of all 256 codes when the font is made, so later queries are plain
 * table reads. A font from a dictionary combines its Widths array and descriptor with the
 * measurements of a standard font, while a stock font uses the compiled-in data alone. In both
 * cases the encoding gives each code a glyph name, and that name finds the compiled-in glyph.
 */
#include "pdf/fonts/simple_font.h"

#include "pdf/fonts/glyph_box.h"
#include "pdf/fonts/simple_encoding.h"
#include "pdf/fonts/standard_font_name.h"
#include "pdf/fonts/stock_fonts.h"
#include "pdf/objects/dict_object.h"

namespace {

const uint16_t* OwnEncoding(int32_t stockIndex) {
  // Only the lower bound is checked, so callers must pass an index below kStockFontCount.
  if (stockIndex >= 0 && kStockFonts[stockIndex].builtin) return kStockFonts[stockIndex].builtin;
  return kStandardEncoding;
}

CPDF_GlyphBox StockGlyphBox(const CPDF_StockGlyph& glyph) {
  return {glyph.box[0] - kStockGlyphMargin, glyph.box[1] - kStockGlyphMargin,
          glyph.box[2] + kStockGlyphMargin, glyph.box[3] + kStockGlyphMargin};
}

CPDF_GlyphBox StockFontBox(int32_t stockIndex) {
  const int16_t* box = kStockFonts[stockIndex].fontBox;
  return {box[0], box[1], box[2], box[3]};
}

}  // namespace

CQZ_RetainPtr<CPDF_Font> CPDF_SimpleFont::Load(CPDF_DictObj* dict, FontType type) {
  CQZ_RetainPtr<CPDF_SimpleFont> font = QZ_MakeRetain<CPDF_SimpleFont>(type, dict);
  if (!font) return nullptr;
  const CPDF_DictObj* descriptor = DictAt(dict, "FontDescriptor");
  const CQZ_ByteView baseFont = TextViewAt(dict, "BaseFont");
  const CPDF_ArrayObj* widths = ArrayAt(dict, "Widths");
  const int32_t missingWidth = RoundMetric(RealAt(descriptor, "MissingWidth"));

  // A font without widths that names no standard font is measured as the standard font a
  // viewer would show in its place.
  int32_t stockIndex = StandardFontIndex(baseFont);
  if (!widths && stockIndex < 0) {
    stockIndex = SubstituteFontIndex(baseFont, IntAt(descriptor, "Flags"));
  }
  CPDF_GlyphBox fontBox;
  // BoxFromRect fills fontBox even for an empty rectangle, so hasFontBox decides whether it
  // counts.
  const bool hasFontBox = BoxFromRect(RectAt(descriptor, "FontBBox"), fontBox);
  // Needs the final stockIndex, because a substitute font may bring its own built-in encoding.
  const CPDF_EncodingNames names = LoadEncodingNames(dict, OwnEncoding(stockIndex));

  const int64_t firstChar = Int64At(dict, "FirstChar");
  const int64_t widthCount = Count(widths);
  // A `LastChar` short of the array ends the widths; a missing one leaves the array's length.
  const int64_t lastChar = HasKey(dict, "LastChar") ? Int64At(dict, "LastChar")
                                                    : firstChar + widthCount - 1;
  for (int32_t code = 0; code < 256; ++code) {
    const CPDF_StockGlyph* glyph = FindStockGlyph(stockIndex, names[code]);
    int32_t width = missingWidth;
    if (widths) {
      // With FirstChar 32, code 65 reads element 33, while code 20 gives -12 and keeps the missing
      // width.
      const int64_t slot = code - firstChar;
      const CPDF_Obj* value = TargetAt(widths, slot >= 0 && slot < widthCount ? int(slot) : -1);
      if (code <= lastChar && KindOf(value) == kPdfNumber) width = RoundMetric(ToReal(value));
    } else if (glyph) {
      // Compiled-in widths count only without a Widths array; with one, the glyph can still supply
      // the box.
      width = glyph->width;
    }
    // The first known source wins: the descriptor's box for every code, then the glyph's own, then
    // the standard font's overall box, then a wide guess around the advance.
    CPDF_GlyphBox box = hasFontBox         ? fontBox
                        : glyph            ? StockGlyphBox(*glyph)
                        : stockIndex >= 0  ? StockFontBox(stockIndex)
                                           : UnknownGlyphBox(width);
    font->widths_[code] = width;
    font->boxes_[code] = CoverAdvance(box, width);
  }
  return font;
}

CQZ_RetainPtr<CPDF_Font> CPDF_SimpleFont::Stock(int32_t index) {
  if (index < 0 || index >= kStockFontCount) return nullptr;
  // The null dictionary marks a stock font; CPDF_FontCache::ReleaseFont relies on it to search the
  // stock slots.
  CQZ_RetainPtr<CPDF_SimpleFont> font = QZ_MakeRetain<CPDF_SimpleFont>(FontType::kType1, nullptr);
  if (!font) return nullptr;
  const uint16_t* names = OwnEncoding(index);
  for (int32_t code = 0; code < 256; ++code) {
    const CPDF_StockGlyph* glyph = FindStockGlyph(index, names[code]);
    const int32_t width = glyph ? glyph->width : 0;
    font->widths_[code] = width;
    font->boxes_[code] = CoverAdvance(glyph ? StockGlyphBox(*glyph) : StockFontBox(index), width);
  }
  return font;
}

uint32_t CPDF_SimpleFont::NextCode(CQZ_ByteView bytes, size_t& offset) const {
  // At the end this returns 0 without moving, which looks like a real code 0, so callers must
  // watch the offset.
  if (offset >= static_cast<size_t>(bytes.GetLength())) return 0;
  return bytes[static_cast<int>(offset++)];
}

void CPDF_SimpleFont::AppendCode(uint32_t code, CQZ_GrowBuf& out) const {
  // Only the low byte is written; codes from NextCode fit in it.
  out.AppendByte(static_cast<uint8_t>(code));
}

int32_t CPDF_SimpleFont::CharWidth(uint32_t code) { return code < 256 ? widths_[code] : 0; }

CPDF_GlyphBox CPDF_SimpleFont::CharBox(uint32_t code) {
  return code < 256 ? boxes_[code] : CPDF_GlyphBox{};
}
