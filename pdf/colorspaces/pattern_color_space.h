// The pattern family: colours that are patterns. An uncoloured pattern takes its colour from
// the underlying space, whose components the values then hold.
#pragma once

#include "base/retain_ptr.h"
#include "pdf/colorspaces/color_space.h"

class CPDF_PatternColorSpace final : public CPDF_ColorSpace {
 public:
  // `base` may be null (the stock space, and `[/Pattern]`).
  CPDF_PatternColorSpace(const CPDF_Obj* source, CQZ_RetainPtr<CPDF_ColorSpace> base);

  void DefaultValues(float* values) const override;
  bool ToRGB(const float* values, float& r, float& g, float& b) const override;
  CPDF_ColorSpace* BaseSpace() const override { return base_.Get(); }

 private:
  CQZ_RetainPtr<CPDF_ColorSpace> base_;
};
