// A PDF function (types 0, 2, 3 and 4): a fixed number of inputs clipped to `Domain`, a fixed
// number of outputs clipped to `Range` when there is one.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "base/mem_mgr.h"

class CPDF_Obj;
class CPDF_DictObj;

// Bounds one load: nesting level and the functions that may still be made.
struct CPDF_FunctionBudget {
  int depth = 0;
  int remaining = 0;
};

class CPDF_Function : public CQZ_Object {
 public:
  virtual ~CPDF_Function() = default;
  CPDF_Function(const CPDF_Function&) = delete;
  CPDF_Function& operator=(const CPDF_Function&) = delete;

  // The function a dictionary or stream describes (references followed); null when it is
  // malformed, of an unknown type, or past a limit.
  static std::unique_ptr<CPDF_Function> Load(const CPDF_Obj* obj);
  static std::unique_ptr<CPDF_Function> Load(const CPDF_Obj* obj, CPDF_FunctionBudget& budget);

  uint32_t CountInputs() const { return inputs_; }
  uint32_t CountOutputs() const { return outputs_; }

  // Evaluates at `inputs` (clipped to the domain) into `outputs` (clipped to the range). False
  // when the spans do not hold CountInputs() / CountOutputs() values or evaluation fails.
  bool Call(std::span<const float> inputs, std::span<float> outputs) const;

 protected:
  CPDF_Function() = default;
  // Reads `Domain` (required, pairs of min <= max) and `Range` (optional, pairs); false
  // when they are malformed or past the limits.
  bool ReadDomainAndRange(const CPDF_DictObj* dict);
  // For the kinds whose output count comes from their own entries; false when a `Range`
  // gives another count or the count is past the limit.
  bool SetOutputCount(uint32_t outputs);
  bool HasRange() const { return !range_.empty(); }
  float DomainMin(uint32_t i) const { return domain_[2 * i]; }
  float DomainMax(uint32_t i) const { return domain_[2 * i + 1]; }
  float RangeMin(uint32_t i) const { return range_[2 * i]; }
  float RangeMax(uint32_t i) const { return range_[2 * i + 1]; }

  // `in` holds CountInputs() clipped values, `out` CountOutputs() slots.
  virtual bool Evaluate(const float* in, float* out) const = 0;

 private:
  std::vector<float> domain_;
  std::vector<float> range_;
  uint32_t inputs_ = 0;
  uint32_t outputs_ = 0;
};

// Reads an array of numbers into `values`; false when `obj` is not an array of numbers or has
// not exactly `count` elements (any count when `count` is 0).
bool PDF_ReadNumbers(const CPDF_Obj* obj, uint32_t count, std::vector<float>& values);
