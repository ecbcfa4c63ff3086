// DeviceGray, DeviceRGB and DeviceCMYK.
#pragma once

#include "pdf/colorspaces/color_space.h"

class CPDF_DeviceColorSpace final : public CPDF_ColorSpace {
 public:
  // `family` is one of the three device families.
  explicit CPDF_DeviceColorSpace(ColorFamily family);

  void DefaultValues(float* values) const override;
  bool ToRGB(const float* values, float& r, float& g, float& b) const override;
};
