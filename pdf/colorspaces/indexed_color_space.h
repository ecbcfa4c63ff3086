// Indexed: one component, an index 0..hival into a table of base-space colours.
#pragma once

#include <cstdint>
#include <vector>

#include "base/retain_ptr.h"
#include "pdf/colorspaces/color_space.h"

class CPDF_IndexedColorSpace final : public CPDF_ColorSpace {
 public:
  // `lookup` holds (hival + 1) × base components bytes.
  CPDF_IndexedColorSpace(const CPDF_Obj* source, CQZ_RetainPtr<CPDF_ColorSpace> base,
                         int32_t hival, std::vector<uint8_t> lookup);

  void DefaultValues(float* values) const override;
  bool ToRGB(const float* values, float& r, float& g, float& b) const override;
  void ComponentRange(uint32_t index, float& min, float& max) const override;

  CPDF_ColorSpace* Base() const { return base_.Get(); }
  int32_t HighestIndex() const { return hival_; }

 private:
  CQZ_RetainPtr<CPDF_ColorSpace> base_;
  int32_t hival_;
  std::vector<uint8_t> lookup_;
};
