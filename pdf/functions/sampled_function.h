// Type 0: a table of samples over a grid of `Size` points per input, interpolated linearly
// between neighbouring grid points.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "pdf/functions/function.h"

class CPDF_StreamObj;

class CPDF_SampledFunction final : public CPDF_Function {
 public:
  static std::unique_ptr<CPDF_Function> Load(const CPDF_StreamObj* stream);

 private:
  bool Evaluate(const float* in, float* out) const override;
  // Sample `index` (grid position × outputs + output) as stored, 0 .. 2^bits − 1.
  uint32_t Sample(uint64_t index) const;

  std::vector<uint32_t> size_;
  std::vector<float> encode_;
  std::vector<float> decode_;
  std::vector<uint8_t> samples_;
  uint32_t bitsPerSample_ = 0;
};
