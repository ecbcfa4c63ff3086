/*
 * Builds a function from its dictionary or stream and wraps every evaluation in the same clipping.
 * The public Load opens a fresh budget and the budgeted one picks the kind by `FunctionType`;
 * stitching functions come back to it for their subfunctions, so a whole tree draws on one budget.
 * ReadDomainAndRange fixes the input count, and SetOutputCount supplies the output count where no
 * `Range` does. Call clips the inputs, runs the kind's Evaluate, then checks and clips the
 * outputs.
 */
#include "pdf/functions/function.h"

#include <algorithm>
#include <cmath>

#include "pdf/functions/exponential_function.h"
#include "pdf/functions/function_limits.h"
#include "pdf/functions/calculator_function.h"
#include "pdf/functions/sampled_function.h"
#include "pdf/functions/stitching_function.h"
#include "pdf/objects/array_object.h"
#include "pdf/objects/dict_object.h"
#include "pdf/objects/scalar_objects.h"
#include "pdf/objects/stream_object.h"

bool PDF_ReadNumbers(const CPDF_Obj* obj, uint32_t count, std::vector<float>& values) {
  const CPDF_ArrayObj* array = AsArray(Follow(obj));
  if (!array) return false;
  const int n = Count(array);
  if (count != 0 && static_cast<uint32_t>(n) != count) return false;
  // From here on a failure leaves the elements read so far in `values`.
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

namespace {

bool ReadPairs(const CPDF_Obj* obj, uint32_t maxPairs, std::vector<float>& values) {
  if (!PDF_ReadNumbers(obj, 0, values)) return false;
  // A count of 0 lets an empty array through PDF_ReadNumbers, so emptiness is refused here.
  if (values.empty() || values.size() % 2 != 0 || values.size() / 2 > maxPairs) return false;
  for (size_t i = 0; i < values.size(); i += 2) {
    // Equal bounds pass; std::clamp in Call needs min <= max.
    if (values[i] > values[i + 1]) return false;
  }
  return true;
}

}  // namespace

bool CPDF_Function::ReadDomainAndRange(const CPDF_DictObj* dict) {
  if (!ReadPairs(Find(dict, "Domain"), kMaxFunctionInputs, domain_)) return false;
  inputs_ = static_cast<uint32_t>(domain_.size() / 2);
  if (HasKey(dict, "Range")) {
    if (!ReadPairs(Find(dict, "Range"), kMaxFunctionOutputs, range_)) return false;
    outputs_ = static_cast<uint32_t>(range_.size() / 2);
  }
  return true;
}

bool CPDF_Function::SetOutputCount(uint32_t outputs) {
  if (outputs == 0 || outputs > kMaxFunctionOutputs) return false;
  if (HasRange() && outputs != outputs_) return false;
  outputs_ = outputs;
  return true;
}

bool CPDF_Function::Call(std::span<const float> inputs, std::span<float> outputs) const {
  if (inputs.size() != inputs_ || outputs.size() != outputs_) return false;
  float clipped[kMaxFunctionInputs];
  for (uint32_t i = 0; i < inputs_; ++i) {
    // NaN inputs take the domain's minimum, so no evaluation sees them.
    const float value = std::isnan(inputs[i]) ? DomainMin(i) : inputs[i];
    clipped[i] = std::clamp(value, DomainMin(i), DomainMax(i));
  }
  if (!Evaluate(clipped, outputs.data())) return false;
  for (uint32_t i = 0; i < outputs_; ++i) {
    // This must come before the clamp, because comparisons with NaN are false and std::clamp would
    // pass it on.
    if (std::isnan(outputs[i])) return false;
    if (HasRange()) outputs[i] = std::clamp(outputs[i], RangeMin(i), RangeMax(i));
  }
  return true;
}

std::unique_ptr<CPDF_Function> CPDF_Function::Load(const CPDF_Obj* obj) {
  CPDF_FunctionBudget budget{0, kMaxFunctionsPerLoad};
  return Load(obj, budget);
}

std::unique_ptr<CPDF_Function> CPDF_Function::Load(const CPDF_Obj* obj,
                                                   CPDF_FunctionBudget& budget) {
  // Depths 0 to 8 load and depth 9 is refused, which also ends a loop of references.
  if (budget.depth > kMaxFunctionDepth || budget.remaining <= 0) return nullptr;
  // Spent before the object is checked and not given back, so malformed functions count too.
  --budget.remaining;
  const CPDF_Obj* target = Follow(obj);
  const CPDF_DictObj* dict = ToDict(target);
  if (!dict || KindOf(Follow(Find(dict, "FunctionType"))) != kPdfNumber) return nullptr;
  const CPDF_StreamObj* stream = AsStream(target);
  switch (IntAt(dict, "FunctionType")) {
    case 0:
      return stream ? CPDF_SampledFunction::Load(stream) : nullptr;
    case 2:
      return CPDF_ExponentialFunction::Load(dict);
    case 3: {
      // Depth is restored afterwards for the next sibling, while `remaining` keeps falling across
      // the whole load.
      ++budget.depth;
      std::unique_ptr<CPDF_Function> function = CPDF_StitchingFunction::Load(dict, budget);
      --budget.depth;
      return function;
    }
    case 4:
      return stream ? CPDF_CalculatorFunction::Load(stream) : nullptr;
    default:
      return nullptr;
  }
}
