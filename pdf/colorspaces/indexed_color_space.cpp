/*
 * Turns a palette index into a colour by reading one byte per base component from the table,
 * stretching it over that component's range and letting the base space convert the result.
 */
#include "pdf/colorspaces/indexed_color_space.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "pdf/colorspaces/color_space_limits.h"

CPDF_IndexedColorSpace::CPDF_IndexedColorSpace(const CPDF_Obj* source,
                                               CQZ_RetainPtr<CPDF_ColorSpace> base,
                                               int32_t hival, std::vector<uint8_t> lookup)
    : CPDF_ColorSpace(ColorFamily::kIndexed, 1, source),
      base_(std::move(base)),
      hival_(hival),
      lookup_(std::move(lookup)) {}

void CPDF_IndexedColorSpace::ComponentRange(uint32_t, float& min, float& max) const {
  min = 0;
  max = static_cast<float>(hival_);
}

void CPDF_IndexedColorSpace::DefaultValues(float* values) const { values[0] = 0; }

bool CPDF_IndexedColorSpace::ToRGB(const float* values, float& r, float& g, float& b) const {
  // NaN is replaced first, because clamp would pass it on and converting it to an integer is
  // undefined.
  const float index = std::isnan(values[0]) ? 0 : std::round(values[0]);
  const uint32_t entry = static_cast<uint32_t>(std::clamp(index, 0.0f, static_cast<float>(hival_)));
  const uint32_t components = base_->ComponentCount();
  float baseValues[kMaxColorComponents];
  for (uint32_t i = 0; i < components; ++i) {
    float min = 0;
    float max = 1;
    base_->ComponentRange(i, min, max);
    // Entries are packed back to back: with three components, entry 2 starts at byte 6. A byte of
    // 51 over -100..100 gives -100 + 51 × 200 / 255 = -60.
    baseValues[i] = min + lookup_[entry * components + i] * (max - min) / 255;
  }
  return base_->ToRGB(baseValues, r, g, b);
}
