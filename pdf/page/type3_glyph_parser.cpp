/*
 * Runs a Type 3 glyph procedure through the content loader as a form, with the caller's glyph
 * record attached before loading continues.
 */
#include "pdf/page/type3_glyph_parser.h"

#include "pdf/page/content_loader.h"
#include "pdf/page/form_content.h"

bool CPDF_Type3GlyphParser::ParseGlyph(CPDF_Font* font, CPDF_StreamObj* proc,
                                       CPDF_DictObj* resources, int32_t level,
                                       CPDF_Type3GlyphRecord* record) {
  (void)font;
  if (!proc || !record) return false;
  auto form = std::make_unique<CPDF_FormContent>(doc_, resources, proc, resources);
  if (!form) return false;
  // The loader is given a raw pointer to the form; declared after it, the loader is destroyed
  // first.
  std::unique_ptr<CPDF_ContentLoader> loader =
      CPDF_ContentLoader::ForForm(form.get(), nullptr, nullptr, ParseOptions(), level, nullptr);
  if (!loader) return false;
  loader->SetGlyphRecord(record);
  loader->Continue(nullptr);
  return true;
}
