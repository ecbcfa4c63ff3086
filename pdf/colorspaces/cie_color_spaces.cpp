/*
 * Clamps component values and turns them into RGB for CalGray, CalRGB and Lab. The two Cal spaces
 * pass their clamped values straight through, whatever their dictionary holds. Lab fixes its white
 * point and range in the constructor; the other Lab methods rely on each range pair being ordered.
 */
#include "pdf/colorspaces/cie_color_spaces.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "pdf/functions/function.h"
#include "pdf/objects/dict_object.h"

namespace {

float Unit(float value) { return std::clamp(value, 0.0f, 1.0f); }

// Linear sRGB to its gamma-encoded form.
float EncodeSRGB(float linear) {
  const float v = Unit(linear);
  // The two branches meet at the threshold, both giving about 0.040; a linear 0.5 encodes to about
  // 0.735.
  return v <= 0.0031308f ? 12.92f * v : 1.055f * std::pow(v, 1 / 2.4f) - 0.055f;
}

}  // namespace

void CPDF_CalGrayColorSpace::DefaultValues(float* values) const { values[0] = 0; }

bool CPDF_CalGrayColorSpace::ToRGB(const float* values, float& r, float& g, float& b) const {
  r = g = b = Unit(values[0]);
  return true;
}

void CPDF_CalRGBColorSpace::DefaultValues(float* values) const {
  std::fill(values, values + 3, 0.0f);
}

bool CPDF_CalRGBColorSpace::ToRGB(const float* values, float& r, float& g, float& b) const {
  r = Unit(values[0]);
  g = Unit(values[1]);
  b = Unit(values[2]);
  return true;
}

CPDF_LabColorSpace::CPDF_LabColorSpace(const CPDF_Obj* source, const CPDF_DictObj* params)
    : CPDF_ColorSpace(ColorFamily::kLab, 3, source) {
  std::vector<float> numbers;
  // A white point needs a positive Y and non-negative X and Z; otherwise D65 stands in.
  if (PDF_ReadNumbers(Find(params, "WhitePoint"), 3, numbers) && numbers[1] > 0 &&
      numbers[0] >= 0 && numbers[2] >= 0) {
    std::copy(numbers.begin(), numbers.end(), whitePoint_);
  }
  // A reversed pair is refused because std::clamp is undefined when the low bound exceeds the high
  // one; equal bounds are fine.
  if (PDF_ReadNumbers(Find(params, "Range"), 4, numbers) && numbers[0] <= numbers[1] &&
      numbers[2] <= numbers[3]) {
    std::copy(numbers.begin(), numbers.end(), range_);
  }
}

void CPDF_LabColorSpace::ComponentRange(uint32_t index, float& min, float& max) const {
  if (index == 0) {
    min = 0;
    max = 100;
    return;
  }
  // Index 1 reads entries 0 and 1, index 2 reads entries 2 and 3; a higher index would run past
  // the array.
  min = range_[2 * (index - 1)];
  max = range_[2 * (index - 1) + 1];
}

void CPDF_LabColorSpace::DefaultValues(float* values) const {
  values[0] = 0;
  // Zero may lie outside the range: with 20..100 the default becomes 20.
  values[1] = std::clamp(0.0f, range_[0], range_[1]);
  values[2] = std::clamp(0.0f, range_[2], range_[3]);
}

bool CPDF_LabColorSpace::ToRGB(const float* values, float& r, float& g, float& b) const {
  const float lightness = std::clamp(values[0], 0.0f, 100.0f);
  const float a = std::clamp(values[1], range_[0], range_[1]);
  const float bStar = std::clamp(values[2], range_[2], range_[3]);
  // Lightness 50 gives m = 66/116, about 0.569, whose cube makes Y about 0.184 of white.
  const float m = (lightness + 16) / 116;
  const float l = m + a / 500;
  const float n = m - bStar / 200;
  const auto inverse = [](float t) {
    // The straight piece continues the cube below 6/29 and reaches 0 at 4/29, which is m for
    // lightness 0.
    return t >= 6.0f / 29 ? t * t * t : 108.0f / 841 * (t - 4.0f / 29);
  };
  const float x = whitePoint_[0] * inverse(l);
  const float y = whitePoint_[1] * inverse(m);
  const float z = whitePoint_[2] * inverse(n);
  // The matrix takes D65-based XYZ to linear sRGB, so the default white point gives about 1, 1, 1;
  // colours outside sRGB are clipped by the encoder.
  r = EncodeSRGB(3.2406f * x - 1.5372f * y - 0.4986f * z);
  g = EncodeSRGB(-0.9689f * x + 1.8758f * y + 0.0415f * z);
  b = EncodeSRGB(0.0557f * x - 0.2040f * y + 1.0570f * z);
  return true;
}
