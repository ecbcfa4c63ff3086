// Type 3: one input split by `Bounds` into intervals, each mapped through `Encode` onto one
// of `Functions`.
#pragma once

#include <memory>
#include <vector>

#include "pdf/functions/function.h"

class CPDF_StitchingFunction final : public CPDF_Function {
 public:
  static std::unique_ptr<CPDF_Function> Load(const CPDF_DictObj* dict,
                                             CPDF_FunctionBudget& budget);

 private:
  bool Evaluate(const float* in, float* out) const override;

  std::vector<std::unique_ptr<CPDF_Function>> functions_;
  std::vector<float> bounds_;
  std::vector<float> encode_;
};
