// Metric values and glyph boxes in thousandths of text space, made from file numbers. Boxes
// only ever grow here: a box that is too small lets a clip that matters be dropped.
#pragma once

#include <cstdint>

#include "pdf/fonts/font.h"

struct CPDF_Matrix;
struct CPDF_Rect;

// Margin added around the compiled-in glyph boxes of the standard fonts: the font that is
// shown in their place may draw a little outside them.
inline constexpr int32_t kStockGlyphMargin = 20;
// Margin around the advance when nothing is known of a glyph's shape (one em each way).
inline constexpr int32_t kUnknownGlyphMargin = 1000;

// A file number as a metric: rounded, clamped to ±kMaxGlyphMetric, NaN as 0.
int32_t RoundMetric(float value);
// Outward-rounded box of a rectangle given in any corner order; false when it is empty.
bool BoxFromRect(const CPDF_Rect& rect, CPDF_GlyphBox& box);
// The box, in thousandths of text space and rounded outward, of the rectangle `rect` (glyph
// space units) mapped by `matrix` (glyph space to text space).
CPDF_GlyphBox TransformRect(const CPDF_Rect& rect, const CPDF_Matrix& matrix);
// `box` stretched to cover the pen from 0 to `width` along the baseline.
CPDF_GlyphBox CoverAdvance(CPDF_GlyphBox box, int32_t width);
// The box for a glyph whose shape is unknown: its advance with a wide margin.
CPDF_GlyphBox UnknownGlyphBox(int32_t width);
