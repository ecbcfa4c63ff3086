/*
 * Builds a 256-entry table of glyph-name indexes in layers: the font's own encoding first, then a
 * recognised base encoding over it, then the single codes that Differences changes. An unknown
 * base name leaves the layer below in place.
 */
#include "pdf/fonts/simple_encoding.h"

#include <algorithm>

#include "pdf/fonts/glyph_names.h"
#include "pdf/fonts/stock_font_data.h"
#include "pdf/objects/dict_object.h"

const uint16_t* BaseEncodingByName(CQZ_ByteView name) {
  if (name == "StandardEncoding") return kStandardEncoding;
  if (name == "WinAnsiEncoding") return kWinAnsiEncoding;
  if (name == "MacRomanEncoding") return kMacRomanEncoding;
  return nullptr;
}

void VisitDifferences(const CPDF_ArrayObj* differences,
                      const std::function<void(uint32_t, CQZ_ByteView)>& apply) {
  int64_t code = 0;
  const int count = Count(differences);
  for (int i = 0; i < count; ++i) {
    const CPDF_Obj* item = TargetAt(differences, i);
    if (KindOf(item) == kPdfNumber) {
      code = ToInt64(item);
    } else if (KindOf(item) == kPdfName) {
      // The counter moves on even for a skipped code, so later names keep their places: [-1 /a /b]
      // drops a and gives b code 0. Names before any number start at code 0.
      if (code >= 0 && code <= 255) apply(static_cast<uint32_t>(code), TextView(item));
      ++code;
    }
  }
}

CPDF_EncodingNames LoadEncodingNames(const CPDF_DictObj* font, const uint16_t* builtin) {
  CPDF_EncodingNames names;
  std::copy(builtin, builtin + 256, names.begin());
  const CPDF_Obj* encoding = FindTarget(font, "Encoding");
  if (KindOf(encoding) == kPdfName) {
    if (const uint16_t* base = BaseEncodingByName(TextView(encoding))) {
      std::copy(base, base + 256, names.begin());
    }
    return names;
  }
  const CPDF_DictObj* dict = AsDict(encoding);
  if (!dict) return names;
  if (const uint16_t* base = BaseEncodingByName(TextViewAt(dict, "BaseEncoding"))) {
    std::copy(base, base + 256, names.begin());
  }
  VisitDifferences(ArrayAt(dict, "Differences"), [&names](uint32_t code, CQZ_ByteView name) {
    // VisitDifferences passes only 0 to 255, so the index fits. An unknown name stores kNoGlyph,
    // hiding the base entry.
    names[code] = GlyphNameIndex(name);
  });
  return names;
}
