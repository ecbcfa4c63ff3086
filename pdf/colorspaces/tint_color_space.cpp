/*
 * Converts tints by running them through the transform and handing its outputs to the alternate
 * space; the None and All colorants are settled earlier and reach neither. A missing or mismatched
 * transform or alternate returns false and leaves r, g and b untouched.
 */
#include "pdf/colorspaces/tint_color_space.h"

#include <algorithm>
#include <span>
#include <utility>

#include "pdf/colorspaces/color_space_limits.h"

CPDF_TintColorSpace::CPDF_TintColorSpace(ColorFamily family, const CPDF_Obj* source,
                                         uint32_t components, Colorant colorant,
                                         CQZ_RetainPtr<CPDF_ColorSpace> alternate,
                                         std::unique_ptr<CPDF_Function> transform)
    : CPDF_ColorSpace(family, components, source),
      colorant_(colorant),
      alternate_(std::move(alternate)),
      transform_(std::move(transform)) {}

void CPDF_TintColorSpace::DefaultValues(float* values) const {
  // Full tint of every colorant.
  std::fill(values, values + ComponentCount(), 1.0f);
}

bool CPDF_TintColorSpace::ToRGB(const float* values, float& r, float& g, float& b) const {
  if (colorant_ == Colorant::kNone) return false;
  if (colorant_ == Colorant::kAll) {
    // Tint is subtractive: a full tint of 1 gives black, and 0.25 gives gray 0.75.
    r = g = b = 1 - std::clamp(values[0], 0.0f, 1.0f);
    return true;
  }
  // The counts must agree because the spans below are sized by them and the alternate reads one
  // output per component.
  if (!alternate_ || !transform_ || transform_->CountInputs() != ComponentCount() ||
      transform_->CountOutputs() != alternate_->ComponentCount()) {
    return false;
  }
  float outputs[kMaxColorComponents];
  if (!transform_->Call(std::span<const float>(values, ComponentCount()),
                        std::span<float>(outputs, transform_->CountOutputs()))) {
    return false;
  }
  return alternate_->ToRGB(outputs, r, g, b);
}
