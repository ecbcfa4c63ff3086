/*
 * Hands colours unchanged to the alternate space for conversion; the component ranges shape only
 * the defaults and what ComponentRange reports.
 */
#include "pdf/colorspaces/icc_color_space.h"

#include <algorithm>
#include <utility>

CPDF_ICCColorSpace::CPDF_ICCColorSpace(const CPDF_Obj* source, uint32_t components,
                                       CQZ_RetainPtr<CPDF_ColorSpace> alternate,
                                       std::vector<float> range)
    : CPDF_ColorSpace(ColorFamily::kICCBased, components, source),
      alternate_(std::move(alternate)),
      range_(std::move(range)) {}

void CPDF_ICCColorSpace::ComponentRange(uint32_t index, float& min, float& max) const {
  min = range_[2 * index];
  max = range_[2 * index + 1];
}

void CPDF_ICCColorSpace::DefaultValues(float* values) const {
  for (uint32_t i = 0; i < ComponentCount(); ++i) {
    // The default is 0 unless the range excludes it: bounds 0.2 and 1 give 0.2. std::clamp
    // requires each pair to be in order, minimum first.
    values[i] = std::clamp(0.0f, range_[2 * i], range_[2 * i + 1]);
  }
}

bool CPDF_ICCColorSpace::ToRGB(const float* values, float& r, float& g, float& b) const {
  return alternate_->ToRGB(values, r, g, b);
}
