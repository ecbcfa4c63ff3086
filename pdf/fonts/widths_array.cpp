#include "pdf/fonts/widths_array.h"

#include "pdf/objects/dict_object.h"

CPDF_WidthsArray::CPDF_WidthsArray(const CPDF_DictObj* font) : font_(font) {
  const CPDF_ArrayObj* widths = ArrayAt(font, "Widths");
  present_ = widths != nullptr;
  count_ = Count(widths);
  firstChar_ = Int64At(font, "FirstChar");
  // A `LastChar` short of the array ends the widths; a missing one leaves the array's length.
  lastChar_ = HasKey(font, "LastChar") ? Int64At(font, "LastChar") : firstChar_ + count_ - 1;
}

bool CPDF_WidthsArray::WidthOf(int32_t code, float& width) const {
  const int64_t slot = code - firstChar_;
  if (!present_ || code > lastChar_ || slot < 0 || slot >= count_) return false;
  const CPDF_Obj* value = TargetAt(ArrayAt(font_, "Widths"), static_cast<int>(slot));
  if (KindOf(value) != kPdfNumber) return false;
  width = ToReal(value);
  return true;
}
