// The `Widths` array of a simple or Type 3 font, indexed by code from `FirstChar`.
#pragma once

#include <cstdint>

class CPDF_DictObj;

class CPDF_WidthsArray {
 public:
  explicit CPDF_WidthsArray(const CPDF_DictObj* font);

  bool Present() const { return present_; }
  // The width of `code` in glyph-space units; false when the array gives none (outside
  // `FirstChar`..`LastChar` or the array, or not a number).
  bool WidthOf(int32_t code, float& width) const;

 private:
  const CPDF_DictObj* font_;
  bool present_ = false;
  int64_t firstChar_ = 0;
  int64_t lastChar_ = 0;
  int64_t count_ = 0;
};
