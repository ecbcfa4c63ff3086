// Type 2: one input x, outputs C0 + x^N × (C1 − C0).
#pragma once

#include <memory>
#include <vector>

#include "pdf/functions/function.h"

class CPDF_ExponentialFunction final : public CPDF_Function {
 public:
  static std::unique_ptr<CPDF_Function> Load(const CPDF_DictObj* dict);

 private:
  bool Evaluate(const float* in, float* out) const override;

  std::vector<float> c0_;
  std::vector<float> c1_;
  float exponent_ = 1;
};
