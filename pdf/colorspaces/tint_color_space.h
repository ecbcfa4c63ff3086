// Separation and DeviceN: named colorants whose tints a tint transform maps onto an alternate
// space. Without an alternate or a function that can be evaluated there is no conversion.
#pragma once

#include <memory>

#include "base/retain_ptr.h"
#include "pdf/colorspaces/color_space.h"
#include "pdf/functions/function.h"

class CPDF_TintColorSpace final : public CPDF_ColorSpace {
 public:
  // Separation spaces name their colorant; "All" paints every colorant (converted as gray),
  // "None" paints nothing (no conversion).
  enum class Colorant { kNamed, kAll, kNone };

  // `family` is Separation (1 component) or DeviceN. `alternate` and `transform` may be null.
  CPDF_TintColorSpace(ColorFamily family, const CPDF_Obj* source, uint32_t components,
                      Colorant colorant, CQZ_RetainPtr<CPDF_ColorSpace> alternate,
                      std::unique_ptr<CPDF_Function> transform);

  void DefaultValues(float* values) const override;
  bool ToRGB(const float* values, float& r, float& g, float& b) const override;

  CPDF_ColorSpace* Alternate() const { return alternate_.Get(); }

 private:
  Colorant colorant_;
  CQZ_RetainPtr<CPDF_ColorSpace> alternate_;
  std::unique_ptr<CPDF_Function> transform_;
};
