// Glyph names of the compiled-in tables, looked up by their bytes.
#pragma once

#include <cstdint>

#include "base/byte_view.h"

// The index of `name` in kGlyphNames; kNoGlyph when the tables do not know it.
uint16_t GlyphNameIndex(CQZ_ByteView name);
// The name of a glyph index; empty for kNoGlyph.
CQZ_ByteView GlyphNameAt(uint16_t index);
