// Look-ups in the compiled-in standard 14 metrics.
#pragma once

#include <cstdint>

#include "pdf/fonts/stock_font_data.h"

// The glyph named by index `name` in stock font `font`; null when the font lacks it.
const CPDF_StockGlyph* FindStockGlyph(int32_t font, uint16_t name);
