// The "cm" operands a CTM was made of, so that the CTM can be written back as the same steps.
// A reader applies each "cm" to its device matrix in turn, rounding after each; one composed
// "cm" rounds differently, and a glyph on a pixel tie lands on the other side.
#pragma once

#include <memory>

#include "base/geometry/affine.h"

// Steps form a shared list, innermost last: `q` keeps the list it saved, `cm` adds a step.
struct CPDF_CtmStep {
  std::shared_ptr<const CPDF_CtmStep> outer;
  CQZ_Affine matrix;
  int32_t depth = 1;
};

// Steps kept for one CTM; past this many the CTM is written composed.
inline constexpr int32_t kMaxCtmSteps = 8;

// The same operands in the same order (both lists may be none: no step).
bool SameCtmSteps(const CPDF_CtmStep* a, const CPDF_CtmStep* b);
