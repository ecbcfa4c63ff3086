// The code-to-glyph-name map of a simple font: a base encoding and the `Differences` array
// of an `Encoding` dictionary.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "base/byte_view.h"

class CPDF_ArrayObj;
class CPDF_DictObj;

// Glyph-name indexes (kGlyphNames, kNoGlyph for none) per code.
using CPDF_EncodingNames = std::array<uint16_t, 256>;

// The base encoding named `name` (StandardEncoding, WinAnsiEncoding, MacRomanEncoding);
// null for any other name.
const uint16_t* BaseEncodingByName(CQZ_ByteView name);

// Calls `apply(code, glyphName)` for each entry of a `Differences` array: a number sets the
// next code, each name after it takes the next code. Codes outside 0..255 are skipped.
void VisitDifferences(const CPDF_ArrayObj* differences,
                      const std::function<void(uint32_t, CQZ_ByteView)>& apply);

// The names for the font dictionary `font`: its `Encoding` (a base name, or a dictionary
// with `BaseEncoding` and `Differences`) over `builtin`, the font's own encoding.
CPDF_EncodingNames LoadEncodingNames(const CPDF_DictObj* font, const uint16_t* builtin);
