// Type1, MMType1 and TrueType fonts: one byte per code, widths from `Widths` or, for the
// standard fonts, from the compiled-in metrics, boxes from the descriptor's `FontBBox`.
#pragma once

#include <array>
#include <cstdint>

#include "pdf/fonts/font.h"

class CPDF_SimpleFont final : public CPDF_Font {
 public:
  // The font of a Type1, MMType1 or TrueType font dictionary (or one without a known
  // `Subtype`).
  static CQZ_RetainPtr<CPDF_Font> Load(CPDF_DictObj* dict, FontType type);
  // The stock font kStockFonts[index] in its own encoding.
  static CQZ_RetainPtr<CPDF_Font> Stock(int32_t index);

  CPDF_SimpleFont(FontType type, CPDF_DictObj* dict) : CPDF_Font(type, dict) {}

  int32_t CountCodes(CQZ_ByteView bytes) const override { return bytes.GetLength(); }
  uint32_t NextCode(CQZ_ByteView bytes, size_t& offset) const override;
  int32_t CodeLength(uint32_t) const override { return 1; }
  void AppendCode(uint32_t code, CQZ_GrowBuf& out) const override;
  bool IsSpaceOneByte() const override { return true; }
  int32_t CharWidth(uint32_t code) override;
  CPDF_GlyphBox CharBox(uint32_t code) override;

 private:
  std::array<int32_t, 256> widths_{};
  std::array<CPDF_GlyphBox, 256> boxes_{};
};
