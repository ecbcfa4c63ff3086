// The CIE-based spaces with parameters in a dictionary: CalGray, CalRGB and Lab. Their values
// convert as if they were device values (Lab through XYZ), which is close enough for hints.
#pragma once

#include "base/retain_ptr.h"
#include "pdf/colorspaces/color_space.h"

class CPDF_DictObj;

class CPDF_CalGrayColorSpace final : public CPDF_ColorSpace {
 public:
  explicit CPDF_CalGrayColorSpace(const CPDF_Obj* source)
      : CPDF_ColorSpace(ColorFamily::kCalGray, 1, source) {}

  void DefaultValues(float* values) const override;
  bool ToRGB(const float* values, float& r, float& g, float& b) const override;
};

class CPDF_CalRGBColorSpace final : public CPDF_ColorSpace {
 public:
  explicit CPDF_CalRGBColorSpace(const CPDF_Obj* source)
      : CPDF_ColorSpace(ColorFamily::kCalRGB, 3, source) {}

  void DefaultValues(float* values) const override;
  bool ToRGB(const float* values, float& r, float& g, float& b) const override;
};

class CPDF_LabColorSpace final : public CPDF_ColorSpace {
 public:
  // `params` is the space's dictionary: `WhitePoint` and `Range` (defaults for what is
  // missing or malformed).
  CPDF_LabColorSpace(const CPDF_Obj* source, const CPDF_DictObj* params);

  void DefaultValues(float* values) const override;
  bool ToRGB(const float* values, float& r, float& g, float& b) const override;
  void ComponentRange(uint32_t index, float& min, float& max) const override;

 private:
  float whitePoint_[3] = {0.9505f, 1.0f, 1.089f};
  // a min, a max, b min, b max.
  float range_[4] = {-100, 100, -100, 100};
};
