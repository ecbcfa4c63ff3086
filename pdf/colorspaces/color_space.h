// A colour space as page content needs it: family, component count, default values and a
// conversion to RGB good enough for colour hints.
#pragma once

#include <cstdint>

#include "base/retain_ptr.h"

class CPDF_Obj;

enum class ColorFamily : int32_t {
  kDeviceGray = 1,
  kDeviceRGB = 2,
  kDeviceCMYK = 3,
  kCalGray = 4,
  kCalRGB = 5,
  kLab = 6,
  kICCBased = 7,
  kSeparation = 8,
  kDeviceN = 9,
  kIndexed = 10,
  kPattern = 11,
};

class CPDF_ColorSpace : public CQZ_Retainable {
 public:
  ColorFamily Family() const { return family_; }
  uint32_t ComponentCount() const { return components_; }
  // The name, array or stream it was loaded from; null for stock spaces.
  const CPDF_Obj* Source() const { return source_; }

  // The initial colour: ComponentCount() values into `values`.
  virtual void DefaultValues(float* values) const = 0;
  // ComponentCount() values to RGB, each 0..1; false when the space cannot convert.
  virtual bool ToRGB(const float* values, float& r, float& g, float& b) const = 0;
  // For a pattern space: the underlying space of uncoloured patterns (null when none).
  virtual CPDF_ColorSpace* BaseSpace() const { return nullptr; }
  // The values component `index` may take; 0..1 unless the space says otherwise.
  virtual void ComponentRange(uint32_t index, float& min, float& max) const {
    (void)index;
    min = 0;
    max = 1;
  }

 protected:
  CPDF_ColorSpace(ColorFamily family, uint32_t components, const CPDF_Obj* source)
      : family_(family), components_(components), source_(source) {}
  void SetComponentCount(uint32_t components) { components_ = components; }

 private:
  const ColorFamily family_;
  uint32_t components_;
  const CPDF_Obj* const source_;
};
