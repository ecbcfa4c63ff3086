// The document's fonts: one font per font dictionary, shared by every page and released on
// request, and the stock standard fonts.
#pragma once

#include <cstdint>
#include <memory>

#include "base/byte_view.h"
#include "base/retain_ptr.h"
#include "pdf/fonts/font.h"

class CPDF_DictObj;
class IPDF_Type3GlyphParser;

class CPDF_FontCache {
 public:
  CPDF_FontCache();
  ~CPDF_FontCache();
  CPDF_FontCache(const CPDF_FontCache&) = delete;
  CPDF_FontCache& operator=(const CPDF_FontCache&) = delete;

  // The font made from `dict` (a `Font` dictionary); the same font for the same dictionary.
  // Null when no font can be made from it.
  CQZ_RetainPtr<CPDF_Font> GetFont(CPDF_DictObj* dict);
  // One of the standard 14 fonts by name ("Helvetica", ...); null for any other name.
  CQZ_RetainPtr<CPDF_Font> GetStockFont(CQZ_ByteView name);
  // Drops the cache's own hold on `font` when no one else holds it.
  void ReleaseFont(const CPDF_Font* font);

  // A Type 3 font takes the resources in force where it is selected and the parser that
  // prepares its glyph procedures (which must outlive the font's use).
  static void PrepareType3(CPDF_Font* font, CPDF_DictObj* resources,
                           IPDF_Type3GlyphParser* parser, int32_t level);

 private:
  struct Entries;
  std::unique_ptr<Entries> entries_;
};
