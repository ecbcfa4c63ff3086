#include "pdf/fonts/cid_font.h"

#include "pdf/fonts/glyph_box.h"
#include "pdf/objects/dict_object.h"
#include "pdf/objects/stream_object.h"

CQZ_RetainPtr<CPDF_Font> CPDF_CidFont::Load(CPDF_DictObj* dict) {
  const CPDF_DictObj* descendant = DictAt(ArrayAt(dict, "DescendantFonts"), 0);
  if (!descendant) return nullptr;
  CQZ_RetainPtr<CPDF_CidFont> font = QZ_MakeRetain<CPDF_CidFont>(dict);
  if (!font) return nullptr;

  // An encoding that is missing, unknown or unreadable is read as Identity-H, the encoding
  // of nearly every embedded CID font.
  const CPDF_Obj* encoding = FindTarget(dict, "Encoding");
  bool loaded = false;
  if (KindOf(encoding) == kPdfName) {
    loaded = font->cmap_.LoadPredefined(TextView(encoding));
  } else if (const CPDF_StreamObj* stream = AsStream(encoding)) {
    loaded = font->cmap_.LoadStream(stream);
  }
  if (!loaded) font->cmap_ = CPDF_CMap::Identity(false);

  const CPDF_Obj* dw = FindTarget(descendant, "DW");
  font->metrics_.LoadWidths(ArrayAt(descendant, "W"),
                            KindOf(dw) == kPdfNumber ? RoundMetric(ToReal(dw)) : 1000);
  font->metrics_.LoadVertical(ArrayAt(descendant, "W2"), ArrayAt(descendant, "DW2"));
  font->hasFontBox_ =
      BoxFromRect(RectAt(DictAt(descendant, "FontDescriptor"), "FontBBox"), font->fontBox_);
  return font;
}

int32_t CPDF_CidFont::CharWidth(uint32_t code) {
  // Without the CMap's code-to-CID table every code has the default width.
  if (!cmap_.HasCidMap()) return metrics_.DefaultWidth();
  return metrics_.Width(cmap_.CidOf(code));
}

CPDF_GlyphBox CPDF_CidFont::CharBox(uint32_t code) {
  const int32_t width = CharWidth(code);
  return hasFontBox_ ? CoverAdvance(fontBox_, width) : UnknownGlyphBox(width);
}
