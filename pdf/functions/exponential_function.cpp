/*
 * Interpolates each output between a C0 and a C1 value by the single input raised to the power N.
 * Load refuses dictionaries whose exponent does not suit the domain, which lets Evaluate compute
 * without checks of its own.
 */
#include "pdf/functions/exponential_function.h"

#include <cmath>

#include "pdf/objects/dict_object.h"

std::unique_ptr<CPDF_Function> CPDF_ExponentialFunction::Load(const CPDF_DictObj* dict) {
  auto function = std::make_unique<CPDF_ExponentialFunction>();
  if (!function || !function->ReadDomainAndRange(dict) || function->CountInputs() != 1) {
    return nullptr;
  }
  // Without `C0` and `C1` there is one output, running from 0 to 1.
  function->c0_ = {0};
  function->c1_ = {1};
  if (HasKey(dict, "C0") && !PDF_ReadNumbers(Find(dict, "C0"), 0, function->c0_)) return nullptr;
  if (HasKey(dict, "C1") && !PDF_ReadNumbers(Find(dict, "C1"), 0, function->c1_)) return nullptr;
  // The two arrays are paired by index, and their common length is the number of outputs.
  if (function->c0_.size() != function->c1_.size()) return nullptr;
  if (!function->SetOutputCount(static_cast<uint32_t>(function->c0_.size()))) return nullptr;
  if (KindOf(Follow(Find(dict, "N"))) != kPdfNumber) return nullptr;
  function->exponent_ = RealAt(dict, "N");
  if (!std::isfinite(function->exponent_)) return nullptr;
  // A negative domain with a fractional exponent, or 0 with a negative one, has no real
  // value; such a function is refused rather than evaluated to NaN.
  const bool integral = std::floor(function->exponent_) == function->exponent_;
  // An exponent of 0.5 is refused over -1..1, but 2 is accepted there.
  if (!integral && function->DomainMin(0) < 0) return nullptr;
  // An exponent of -1 is accepted over 1..2 and refused over 0..1, which contains 0.
  if (function->exponent_ < 0 && function->DomainMin(0) <= 0 && function->DomainMax(0) >= 0) {
    return nullptr;
  }
  return function;
}

bool CPDF_ExponentialFunction::Evaluate(const float* in, float* out) const {
  const float power = exponent_ == 1 ? in[0] : std::pow(in[0], exponent_);
  // With C0 10, C1 20, N 2 and input 0.5, the power is 0.25 and the output 12.5.
  for (size_t i = 0; i < c0_.size(); ++i) out[i] = c0_[i] + power * (c1_[i] - c0_[i]);
  return true;
}
