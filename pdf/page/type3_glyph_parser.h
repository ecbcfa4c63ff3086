// Parses Type 3 glyph procedures for the document's fonts: each as a form content at the
// level the font asks for, keeping only the `d0`/`d1` metrics.
#pragma once

#include "pdf/fonts/type3_glyphs.h"

class CPDF_Doc;

class CPDF_Type3GlyphParser final : public IPDF_Type3GlyphParser {
 public:
  explicit CPDF_Type3GlyphParser(CPDF_Doc* doc) : doc_(doc) {}

  bool ParseGlyph(CPDF_Font* font, CPDF_StreamObj* proc, CPDF_DictObj* resources, int32_t level,
                  CPDF_Type3GlyphRecord* record) override;

 private:
  CPDF_Doc* doc_;
};
