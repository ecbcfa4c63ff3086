// Type 4: a small PostScript-style program over the inputs that leaves the outputs.
#pragma once

#include <memory>

#include "pdf/functions/calculator_program.h"
#include "pdf/functions/function.h"

class CPDF_StreamObj;

class CPDF_CalculatorFunction final : public CPDF_Function {
 public:
  static std::unique_ptr<CPDF_Function> Load(const CPDF_StreamObj* stream);

 private:
  bool Evaluate(const float* in, float* out) const override;

  CPDF_CalculatorProgram program_;
};
