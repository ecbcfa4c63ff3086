// Type 3 fonts: glyphs are content streams. Widths come from `Widths` through `FontMatrix`;
// a glyph's box comes from the `d1` of its procedure, parsed on first use through the
// page-content layer, else from `FontBBox`.
#pragma once

#include <array>
#include <cstdint>

#include "base/byte_string.h"
#include "pdf/fonts/font.h"
#include "pdf/objects/array_object.h"

class IPDF_Type3GlyphParser;

class CPDF_Type3Font final : public CPDF_Font {
 public:
  static CQZ_RetainPtr<CPDF_Font> Load(CPDF_DictObj* dict);

  explicit CPDF_Type3Font(CPDF_DictObj* dict) : CPDF_Font(FontType::kType3, dict) {}

  // The resources in force where the font is selected (used when the font has none), the
  // parser of glyph procedures, and the nesting level of the content selecting it.
  void Prepare(CPDF_DictObj* resources, IPDF_Type3GlyphParser* parser, int32_t level);

  int32_t CountCodes(CQZ_ByteView bytes) const override { return bytes.GetLength(); }
  uint32_t NextCode(CQZ_ByteView bytes, size_t& offset) const override;
  int32_t CodeLength(uint32_t) const override { return 1; }
  void AppendCode(uint32_t code, CQZ_GrowBuf& out) const override;
  bool IsSpaceOneByte() const override { return true; }
  int32_t CharWidth(uint32_t code) override;
  CPDF_GlyphBox CharBox(uint32_t code) override;

 private:
  struct Prepared {
    CPDF_DictObj* resources = nullptr;
    IPDF_Type3GlyphParser* parser = nullptr;
    int32_t level = 0;
  };
  enum class GlyphParse { kDone, kNotNow };
  // Sets `box` from the `d1` of the glyph procedure of `code` when it has one. kNotNow when
  // the procedure cannot be parsed at this moment (no parser yet, too deep, or inside one of
  // this font's own glyphs), so the answer must not be kept.
  GlyphParse ParseBox(uint32_t code, CPDF_GlyphBox& box);

  CPDF_Matrix matrix_;
  std::array<int32_t, 256> widths_{};
  std::array<CQZ_ByteStr, 256> glyphNames_;
  std::array<CPDF_GlyphBox, 256> boxes_{};
  std::array<bool, 256> boxKnown_{};
  CPDF_GlyphBox fontBox_;
  bool hasFontBox_ = false;
  Prepared prepared_;
  // Set while one of this font's glyph procedures is parsed: a glyph that shows text in its
  // own font gets the fallback box instead of a parse without end.
  bool parsing_ = false;
};
