/*
 * Reads a PDF array into a vector of floats, refusing it at the first element that is not a finite
 * number.
 */
#include "pdf/functions/number_array.h"

#include <cmath>

#include "pdf/objects/array_object.h"
#include "pdf/objects/scalar_objects.h"

bool PDF_ReadNumbers(const CPDF_Obj* obj, uint32_t count, std::vector<float>& values) {
  const CPDF_ArrayObj* array = AsArray(Follow(obj));
  if (!array) return false;
  const int n = Count(array);
  if (count != 0 && static_cast<uint32_t>(n) != count) return false;
  // Cleared only once the length fits; a later bad element leaves the ones before it here.
  values.clear();
  values.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    const CPDF_Obj* element = TargetAt(array, i);
    if (KindOf(element) != kPdfNumber) return false;
    const float value = ToReal(element);
    if (!std::isfinite(value)) return false;
    values.push_back(value);
  }
  return true;
}
