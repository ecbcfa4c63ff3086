// Prints where the content parser puts each character on every page of the PDF files given, in
// the coordinates that text extractors use: the rotated crop box with its origin at the top
// left, y down. Used to check the text layout against an independent extractor.
//
//   text_glyphs FILE...
//
// Per page: one line per character shown with a simple (Type 1 or TrueType) font on an
// upright, horizontal baseline, "glyph CODE X0 X1 Y": the start and end of its width along the
// baseline at height Y (character and word spacing are not part of the width); then
// "page FILE PAGE WIDTH HEIGHT SKIPPED", where SKIPPED counts the characters left out
// (composite or Type 3 fonts, slanted or mirrored baselines). Forms are drawn into the
// page. Exit status: 0, or 2 for a usage error; a file that does not open is reported.
#include <cmath>
#include <cstdio>

#include "base/utf8.h"
#include "pdf/objects/document.h"
#include "pdf/page/parsed_page.h"
#include "pdf/page/text_object.h"
#include "pdf/parser/parser.h"

namespace {

// Slant below this (in the linear part of the matrix) still counts as a horizontal baseline.
constexpr float kUprightTolerance = 1e-4f;

// Prints the characters of `text` and answers how many it left out.
long PrintGlyphs(const CPDF_TextObject& text, const CQZ_Affine& toView, float height) {
  const CPDF_TextParams* params = text.textParams.Get();
  CPDF_Font* font = params ? params->font.Get() : nullptr;
  long characters = 0;
  for (int32_t i = 0; i < text.CountItems(); ++i) characters += text.CodeAt(i) != kKerningMarker;
  if (!font || font->IsCid() || font->IsType3()) return characters;
  CQZ_Affine matrix = params->TextMatrix(text.OriginX(), text.OriginY());
  matrix.Concat(toView);
  if (std::fabs(matrix.b) > kUprightTolerance || std::fabs(matrix.c) > kUprightTolerance ||
      matrix.a <= 0 || matrix.d <= 0)
    return characters;
  for (int32_t i = 0; i < text.CountItems(); ++i) {
    const uint32_t code = text.CodeAt(i);
    if (code == kKerningMarker) continue;
    const float start = text.PositionAt(i);
    const float width = static_cast<float>(font->CharWidth(code)) * params->fontSize / 1000;
    float x0 = start, y0 = 0, x1 = start + width, y1 = 0;
    matrix.TransformPoint(x0, y0);
    matrix.TransformPoint(x1, y1);
    std::printf("glyph %u %.3f %.3f %.3f\n", code, x0, x1, height - y0);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: text_glyphs FILE...\n");
    return 2;
  }
  ParseOptions options;
  options.formsAsObjects = 0;
  for (int i = 1; i < argc; ++i) {
    CPDF_Parser parser;
    if (parser.LoadFromPath(QZ_NativeToWide(argv[i])) != CPDF_Parser::kSuccess || !parser.Document()) {
      std::printf("%s: not opened\n", argv[i]);
      continue;
    }
    CPDF_Doc* doc = parser.Document();
    for (int p = 0; p < doc->PageCount(); ++p) {
      CPDF_ParsedPage page;
      page.BindPage(doc, doc->PageAt(p));
      page.ParseAll(&options, false);
      long skipped = 0;
      for (CPDF_ObjectPos pos = page.FirstPosition(); pos; pos = page.NextPosition(pos)) {
        const CPDF_PageObject* obj = page.ObjectAt(pos);
        if (obj->Kind() == PageObjectKind::kText) {
          skipped += PrintGlyphs(static_cast<const CPDF_TextObject&>(*obj), page.PageMatrix(),
                                 page.Height());
        }
      }
      std::printf("page %s %d %.3f %.3f %ld\n", argv[i], p + 1, page.Width(), page.Height(),
                  skipped);
    }
  }
  return 0;
}
