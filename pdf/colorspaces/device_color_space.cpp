/*
 * Converts gray, RGB and CMYK components to RGB by plain arithmetic, with no profile or alternate
 * space; inputs outside 0..1 are clamped first.
 */
#include "pdf/colorspaces/device_color_space.h"

#include <algorithm>

namespace {

uint32_t DeviceComponents(ColorFamily family) {
  switch (family) {
    case ColorFamily::kDeviceRGB:
      return 3;
    case ColorFamily::kDeviceCMYK:
      return 4;
    // DeviceGray lands here with its single component.
    default:
      return 1;
  }
}

float Unit(float value) { return std::clamp(value, 0.0f, 1.0f); }

}  // namespace

CPDF_DeviceColorSpace::CPDF_DeviceColorSpace(ColorFamily family)
    : CPDF_ColorSpace(family, DeviceComponents(family), nullptr) {}

void CPDF_DeviceColorSpace::DefaultValues(float* values) const {
  // The initial colour is black in every device space, which in CMYK is 0 0 0 1.
  std::fill(values, values + ComponentCount(), 0.0f);
  if (Family() == ColorFamily::kDeviceCMYK) values[3] = 1;
}

bool CPDF_DeviceColorSpace::ToRGB(const float* values, float& r, float& g, float& b) const {
  switch (Family()) {
    case ColorFamily::kDeviceGray:
      r = g = b = Unit(values[0]);
      return true;
    case ColorFamily::kDeviceRGB:
      r = Unit(values[0]);
      g = Unit(values[1]);
      b = Unit(values[2]);
      return true;
    // CMYK: each ink takes away from its complement and black scales what is left, so 0.2 0 0 0.5
    // gives r = 0.8 × 0.5 = 0.4 and g = b = 0.5.
    default: {
      const float k = Unit(values[3]);
      r = (1 - Unit(values[0])) * (1 - k);
      g = (1 - Unit(values[1])) * (1 - k);
      b = (1 - Unit(values[2])) * (1 - k);
      return true;
    }
  }
}
