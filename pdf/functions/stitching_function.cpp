/*
 * Evaluates a one-input function by handing the input to one of several subfunctions. Load creates
 * these through CPDF_Function::Load on the caller's budget and insists that they take one input
 * and agree on the output count. Evaluate finds the interval, rescales the input through `Encode`,
 * and leaves the rest to the subfunction's Call, which clips to its own domain.
 */
#include "pdf/functions/stitching_function.h"

#include "pdf/functions/function_limits.h"
#include "pdf/objects/array_object.h"
#include "pdf/objects/dict_object.h"

std::unique_ptr<CPDF_Function> CPDF_StitchingFunction::Load(const CPDF_DictObj* dict,
                                                            CPDF_FunctionBudget& budget) {
  auto function = std::make_unique<CPDF_StitchingFunction>();
  if (!function || !function->ReadDomainAndRange(dict) || function->CountInputs() != 1) {
    return nullptr;
  }
  const CPDF_ArrayObj* functions = ArrayAt(dict, "Functions");
  const int count = Count(functions);
  if (count < 1 || count > kMaxStitchedFunctions) return nullptr;
  uint32_t outputs = 0;
  for (int i = 0; i < count; ++i) {
    std::unique_ptr<CPDF_Function> sub = CPDF_Function::Load(At(functions, i), budget);
    if (!sub || sub->CountInputs() != 1) return nullptr;
    if (i == 0) outputs = sub->CountOutputs();
    if (sub->CountOutputs() != outputs) return nullptr;
    function->functions_.push_back(std::move(sub));
  }
  if (!function->SetOutputCount(outputs)) return nullptr;
  const uint32_t n = static_cast<uint32_t>(count);
  // A single subfunction has no inner bounds; asking for n - 1 = 0 numbers would accept any
  // length.
  if (n > 1 && !PDF_ReadNumbers(Find(dict, "Bounds"), n - 1, function->bounds_)) return nullptr;
  if (!PDF_ReadNumbers(Find(dict, "Encode"), 2 * n, function->encode_)) return nullptr;
  float previous = function->DomainMin(0);
  for (float bound : function->bounds_) {
    // Equal bounds are allowed. A last bound equal to the domain's maximum leaves an empty
    // interval that this maximum selects.
    if (bound < previous || bound > function->DomainMax(0)) return nullptr;
    previous = bound;
  }
  return function;
}

bool CPDF_StitchingFunction::Evaluate(const float* in, float* out) const {
  const float x = in[0];
  // An input on a bound belongs to the interval above it: with bounds 0.25 and 0.5, x = 0.25 gives
  // k = 1.
  size_t k = 0;
  while (k < bounds_.size() && x >= bounds_[k]) ++k;
  const float low = k == 0 ? DomainMin(0) : bounds_[k - 1];
  const float high = k == bounds_.size() ? DomainMax(0) : bounds_[k];
  const float e0 = encode_[2 * k];
  const float e1 = encode_[2 * k + 1];
  // An empty interval maps onto the start of its encoding.
  const float t = high > low ? e0 + (x - low) * (e1 - e0) / (high - low) : e0;
  const CPDF_Function& sub = *functions_[k];
  return sub.Call(std::span<const float>(&t, 1), std::span<float>(out, sub.CountOutputs()));
}
