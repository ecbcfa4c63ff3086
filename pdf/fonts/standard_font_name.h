// Which of the standard 14 fonts a `BaseFont` name stands for.
#pragma once

#include <cstdint>

#include "base/byte_view.h"

// The index into kStockFonts for `name`: one of the 14 names, or a common alias of one
// (Arial, TimesNewRoman and CourierNew with their style suffixes), after dropping a subset
// prefix ("ABCDEF+"). Styles come from the suffix: "Bold", and "Italic" or "Oblique", after
// a ',' or '-' ("Arial,BoldItalic", "TimesNewRomanPS-BoldMT"). -1 for any other name.
int32_t StandardFontIndex(CQZ_ByteView name);

// The standard font that stands in for a font without widths whose name is not standard:
// Courier for fixed pitch, Times for serif, else Helvetica, in the style the name or flags
// (font descriptor `Flags`) ask for.
int32_t SubstituteFontIndex(CQZ_ByteView name, int32_t flags);
