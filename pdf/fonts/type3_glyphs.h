// Type 3 glyph procedures are content streams; the page-content layer parses them for the
// font through this interface, which keeps the font library below the page library.
#pragma once

#include <cstdint>

class CPDF_DictObj;
class CPDF_StreamObj;
class CPDF_Font;

// What parsing one glyph procedure yields: the `d0` (kind 1) or `d1` (kind 0) values, each
// multiplied by 1000 and rounded, and whether a named resource was missing.
struct CPDF_Type3GlyphRecord {
  int32_t kind = 0;
  int32_t wx = 0;
  int32_t box[4] = {0, 0, 0, 0};  // llx, lly, urx, ury
  bool missingResource = false;
};

class IPDF_Type3GlyphParser {
 public:
  // Parses `proc` with `resources` in force (the glyph's own, the font's, or the page's) at
  // nesting `level`; false when the procedure could not be parsed.
  virtual bool ParseGlyph(CPDF_Font* font, CPDF_StreamObj* proc, CPDF_DictObj* resources,
                          int32_t level, CPDF_Type3GlyphRecord* record) = 0;

 protected:
  ~IPDF_Type3GlyphParser() = default;
};
