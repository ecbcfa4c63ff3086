/*
 * Turns file numbers into integer metrics and boxes, working in double and passing file values
 * through one clamp before they become int32_t.
 */
#include "pdf/fonts/glyph_box.h"

#include <algorithm>
#include <cmath>

#include "pdf/fonts/font_limits.h"
#include "pdf/objects/array_object.h"

namespace {

int32_t Clamp(double value) {
  // NaN has to go first: std::clamp would return it unchanged, and converting it to an integer is
  // undefined.
  if (std::isnan(value)) return 0;
  return static_cast<int32_t>(std::clamp(value, -kMaxGlyphMetric, kMaxGlyphMetric));
}

}  // namespace

int32_t RoundMetric(float value) { return Clamp(std::round(static_cast<double>(value))); }

// The box is written even when the result is false, so callers must test the result before using
// it.
bool BoxFromRect(const CPDF_Rect& rect, CPDF_GlyphBox& box) {
  box.left = Clamp(std::floor(std::min(rect.left, rect.right)));
  box.right = Clamp(std::ceil(std::max(rect.left, rect.right)));
  box.bottom = Clamp(std::floor(std::min(rect.bottom, rect.top)));
  box.top = Clamp(std::ceil(std::max(rect.bottom, rect.top)));
  return box.right > box.left && box.top > box.bottom;
}

// All four corners are mapped because a rotation can swap the extremes: with a=0, b=1, c=-1, d=0,
// a rectangle 0..0.5 by 0..0.25 becomes x -250..0, y 0..500.
CPDF_GlyphBox TransformRect(const CPDF_Rect& rect, const CPDF_Matrix& m) {
  const double xs[2] = {rect.left, rect.right};
  const double ys[2] = {rect.bottom, rect.top};
  double minX = HUGE_VAL, maxX = -HUGE_VAL, minY = HUGE_VAL, maxY = -HUGE_VAL;
  for (double x : xs) {
    for (double y : ys) {
      const double tx = (m.a * x + m.c * y + m.e) * 1000.0;
      const double ty = (m.b * x + m.d * y + m.f) * 1000.0;
      minX = std::min(minX, tx);
      maxX = std::max(maxX, tx);
      minY = std::min(minY, ty);
      maxY = std::max(maxY, ty);
    }
  }
  return {Clamp(std::floor(minX)), Clamp(std::floor(minY)), Clamp(std::ceil(maxX)),
          Clamp(std::ceil(maxY))};
}

// Including 0 as well as the width handles negative advances: width -200 pulls left to -200.
CPDF_GlyphBox CoverAdvance(CPDF_GlyphBox box, int32_t width) {
  box.left = std::min({box.left, 0, width});
  box.right = std::max({box.right, 0, width});
  return box;
}

CPDF_GlyphBox UnknownGlyphBox(int32_t width) {
  return {std::min(0, width) - kUnknownGlyphMargin, -kUnknownGlyphMargin,
          std::max(0, width) + kUnknownGlyphMargin, 2 * kUnknownGlyphMargin};
}
