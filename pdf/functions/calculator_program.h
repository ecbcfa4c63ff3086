// The program of a calculator function: PostScript-style words compiled into a flat list of
// operations, where each `if` / `ifelse` becomes a conditional jump over its procedures.
#pragma once

#include <cstdint>
#include <vector>

#include "base/byte_view.h"

enum class CalcOp : uint8_t {
  kPush, kJumpIfFalse, kJump,
  kAbs, kAdd, kAtan, kCeiling, kCos, kCvi, kCvr, kDiv, kExp, kFloor, kIdiv, kLn, kLog, kMod,
  kMul, kNeg, kRound, kSin, kSqrt, kSub, kTruncate,
  kAnd, kBitshift, kEq, kFalse, kGe, kGt, kLe, kLt, kNe, kNot, kOr, kTrue, kXor,
  kCopy, kDup, kExch, kIndex, kPop, kRoll,
};

struct CPDF_CalcStep {
  CalcOp op;
  // The number pushed, or for jumps the steps to skip.
  float value = 0;
};

class CPDF_CalculatorProgram {
 public:
  // Compiles the text `{ ... }`; false when it is malformed or past the limits.
  bool Compile(CQZ_ByteView text);
  // Runs over `stack` (the inputs at the start, the outputs at the end); false on a stack
  // underflow or overflow.
  bool Run(std::vector<float>& stack) const;

 private:
  std::vector<CPDF_CalcStep> steps_;
};
