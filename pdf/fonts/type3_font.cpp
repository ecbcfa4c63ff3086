/*
 * Reads a Type 3 font's widths, glyph names and fallback box at load time and works out glyph
 * boxes on demand. CharBox asks ParseBox, which finds the glyph's procedure by name in `CharProcs`
 * and runs it through the parser handed to Prepare. Until Prepare has supplied a parser, a glyph
 * that has a procedure gets a fallback box that is not cached. Final answers are kept in boxes_
 * and marked in boxKnown_.
 */
#include "pdf/fonts/type3_font.h"

#include <cmath>

#include "pdf/fonts/font_limits.h"
#include "pdf/fonts/glyph_box.h"
#include "pdf/fonts/glyph_names.h"
#include "pdf/fonts/simple_encoding.h"
#include "pdf/fonts/type3_glyphs.h"
#include "pdf/objects/dict_object.h"
#include "pdf/objects/stream_object.h"

namespace {

// The matrix when `FontMatrix` is missing or cannot map anything: the usual 1/1000 scale.
CPDF_Matrix FontMatrixOf(const CPDF_DictObj* dict) {
  const CPDF_ArrayObj* array = ArrayAt(dict, "FontMatrix");
  CPDF_Matrix matrix = ToMatrix(array);
  // Computed in double, where a product of two floats cannot overflow. A zero determinant means
  // the matrix flattens every glyph to a line or a point.
  const double det = static_cast<double>(matrix.a) * matrix.d - static_cast<double>(matrix.b) * matrix.c;
  if (Count(array) != 6 || !std::isfinite(det) || det == 0) {
    matrix = CPDF_Matrix{0.001f, 0, 0, 0.001f, 0, 0};
  }
  return matrix;
}

}  // namespace

CQZ_RetainPtr<CPDF_Font> CPDF_Type3Font::Load(CPDF_DictObj* dict) {
  CQZ_RetainPtr<CPDF_Type3Font> font = QZ_MakeRetain<CPDF_Type3Font>(dict);
  if (!font) return nullptr;
  font->matrix_ = FontMatrixOf(dict);
  const CPDF_Rect fontBBox = RectAt(dict, "FontBBox");
  font->fontBox_ = TransformRect(fontBBox, font->matrix_);
  // An empty or inverted `FontBBox` counts as absent, and CharBox then starts from UnknownGlyphBox
  // instead.
  font->hasFontBox_ =
      font->fontBox_.right > font->fontBox_.left && font->fontBox_.top > font->fontBox_.bottom;

  const CPDF_ArrayObj* widths = ArrayAt(dict, "Widths");
  const int64_t firstChar = Int64At(dict, "FirstChar");
  const int64_t widthCount = Count(widths);
  for (int32_t code = 0; code < 256; ++code) {
    // With `FirstChar` 32, code 65 reads slot 33. The range is checked in 64 bits before the slot
    // is narrowed to int, and codes outside the array ask for slot -1.
    const int64_t slot = code - firstChar;
    const CPDF_Obj* value = TargetAt(widths, slot >= 0 && slot < widthCount ? int(slot) : -1);
    // A width is a horizontal glyph-space distance: only the matrix's x scale applies.
    font->widths_[code] =
        RoundMetric(static_cast<float>(static_cast<double>(ToReal(value)) * font->matrix_.a * 1000.0));
  }

  const CPDF_Obj* encoding = FindTarget(dict, "Encoding");
  const CPDF_DictObj* encodingDict = AsDict(encoding);
  // `Encoding` is either the name of a base encoding or a dictionary that may name one in
  // `BaseEncoding`.
  const uint16_t* base = BaseEncodingByName(
      KindOf(encoding) == kPdfName ? TextView(encoding) : TextViewAt(encodingDict, "BaseEncoding"));
  for (int32_t code = 0; code < 256 && base; ++code) {
    font->glyphNames_[code] = CQZ_ByteStr(GlyphNameAt(base[code]));
  }
  // This runs after the base encoding is filled in, so that a name in `Differences` replaces the
  // base name of its code.
  VisitDifferences(ArrayAt(encodingDict, "Differences"),
                   [&font](uint32_t code, CQZ_ByteView name) {
                     font->glyphNames_[code] = CQZ_ByteStr(name);
                   });
  return font;
}

void CPDF_Type3Font::Prepare(CPDF_DictObj* resources, IPDF_Type3GlyphParser* parser,
                             int32_t level) {
  prepared_ = {resources, parser, level};
}

uint32_t CPDF_Type3Font::NextCode(CQZ_ByteView bytes, size_t& offset) const {
  if (offset >= static_cast<size_t>(bytes.GetLength())) return 0;
  return bytes[static_cast<int>(offset++)];
}

void CPDF_Type3Font::AppendCode(uint32_t code, CQZ_GrowBuf& out) const {
  out.AppendByte(static_cast<uint8_t>(code));
}

int32_t CPDF_Type3Font::CharWidth(uint32_t code) { return code < 256 ? widths_[code] : 0; }

CPDF_GlyphBox CPDF_Type3Font::CharBox(uint32_t code) {
  if (code >= 256) return {};
  if (boxKnown_[code]) return boxes_[code];
  const int32_t width = widths_[code];
  // ParseBox overwrites this fallback only when it finds a usable `d1` box, so the value holds on
  // its other paths.
  CPDF_GlyphBox box = hasFontBox_ ? fontBox_ : UnknownGlyphBox(width);
  const GlyphParse parse = ParseBox(code, box);
  // Returned without being stored, so that a later call can still parse the procedure.
  if (parse == GlyphParse::kNotNow) return CoverAdvance(box, width);
  boxes_[code] = CoverAdvance(box, width);
  boxKnown_[code] = true;
  return boxes_[code];
}

CPDF_Type3Font::GlyphParse CPDF_Type3Font::ParseBox(uint32_t code, CPDF_GlyphBox& box) {
  CPDF_StreamObj* proc = StreamAt(DictAt(FontDict(), "CharProcs"), glyphNames_[code].AsView());
  // With no procedure to parse, the fallback is the final answer and may be cached.
  if (!proc) return GlyphParse::kDone;
  // The glyph's content sits one level below the content that selected the font.
  const int32_t level = prepared_.level + 1;
  if (!prepared_.parser || parsing_ || level > kMaxType3GlyphLevel) return GlyphParse::kNotNow;
  // The font's own resources win; those passed to Prepare are used only when it has none.
  CPDF_DictObj* resources = DictAt(FontDict(), "Resources");
  if (!resources) resources = prepared_.resources;

  // A glyph procedure may select this font again and prepare it anew; what was prepared
  // here holds again once it is parsed.
  const Prepared saved = prepared_;
  parsing_ = true;
  CPDF_Type3GlyphRecord record;
  const bool parsed = saved.parser->ParseGlyph(this, proc, resources, level, &record);
  parsing_ = false;
  prepared_ = saved;
  // A failed parse, or a `d0` glyph (kind 1), which gives no box, also settles on the fallback, so
  // the procedure is not parsed again.
  if (!parsed || record.kind != 0) return GlyphParse::kDone;
  // Undoes the record's factor of 1000 to return to glyph space before the matrix applies: 750000
  // becomes 750.
  const CPDF_Rect rect{record.box[0] / 1000.0f, record.box[2] / 1000.0f, record.box[1] / 1000.0f,
                       record.box[3] / 1000.0f};
  const CPDF_GlyphBox d1 = TransformRect(rect, matrix_);
  // An empty `d1` box says nothing of where the glyph draws.
  if (d1.right > d1.left || d1.top > d1.bottom) box = d1;
  return GlyphParse::kDone;
}
