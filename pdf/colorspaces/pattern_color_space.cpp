/*
 * Forwards defaults and conversion to the underlying space; without one, the single component
 * defaults to 0 and conversion fails.
 */
#include "pdf/colorspaces/pattern_color_space.h"

#include <utility>

// The component count is read before `base` is moved from, as the base class is initialised ahead
// of the members.
CPDF_PatternColorSpace::CPDF_PatternColorSpace(const CPDF_Obj* source,
                                               CQZ_RetainPtr<CPDF_ColorSpace> base)
    : CPDF_ColorSpace(ColorFamily::kPattern, base ? base->ComponentCount() : 1, source),
      base_(std::move(base)) {}

void CPDF_PatternColorSpace::DefaultValues(float* values) const {
  if (base_) {
    base_->DefaultValues(values);
  } else {
    values[0] = 0;
  }
}

bool CPDF_PatternColorSpace::ToRGB(const float* values, float& r, float& g, float& b) const {
  return base_ && base_->ToRGB(values, r, g, b);
}
