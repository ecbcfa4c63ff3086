// ICCBased: a profile stream with `N` components, converted through its alternate space (the
// device space of N components when the alternate is missing or does not fit).
#pragma once

#include <vector>

#include "base/retain_ptr.h"
#include "pdf/colorspaces/color_space.h"

class CPDF_ICCColorSpace final : public CPDF_ColorSpace {
 public:
  // `alternate` has `components` components; `range` holds 2 × components bounds.
  CPDF_ICCColorSpace(const CPDF_Obj* source, uint32_t components,
                     CQZ_RetainPtr<CPDF_ColorSpace> alternate, std::vector<float> range);

  void DefaultValues(float* values) const override;
  bool ToRGB(const float* values, float& r, float& g, float& b) const override;
  void ComponentRange(uint32_t index, float& min, float& max) const override;

  CPDF_ColorSpace* Alternate() const { return alternate_.Get(); }

 private:
  CQZ_RetainPtr<CPDF_ColorSpace> alternate_;
  std::vector<float> range_;
};
