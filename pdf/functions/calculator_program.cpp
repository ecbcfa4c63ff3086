/*
 * Compiles calculator text into a flat list of steps and runs it on a stack of floats. Compiler
 * builds each nested procedure in a list of its own and splices it into the enclosing one behind a
 * jump, so Run needs just one index and no call stack. Jump distances are relative, which keeps
 * them right wherever a procedure is spliced in. Numbers, integers and booleans are all floats on
 * the stack, and operators that need integers convert through AsInt.
 */
#include "pdf/functions/calculator_program.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "pdf/functions/function_limits.h"

namespace {

struct NamedOp {
  const char* name;
  CalcOp op;
};

// Matched by exact, case-sensitive spelling. `if` and `ifelse` are absent because Procedure
// handles them itself, and pushes and jumps have no word.
constexpr NamedOp kNamedOps[] = {
    {"abs", CalcOp::kAbs},       {"add", CalcOp::kAdd},     {"atan", CalcOp::kAtan},
    {"ceiling", CalcOp::kCeiling}, {"cos", CalcOp::kCos},   {"cvi", CalcOp::kCvi},
    {"cvr", CalcOp::kCvr},       {"div", CalcOp::kDiv},     {"exp", CalcOp::kExp},
    {"floor", CalcOp::kFloor},   {"idiv", CalcOp::kIdiv},   {"ln", CalcOp::kLn},
    {"log", CalcOp::kLog},       {"mod", CalcOp::kMod},     {"mul", CalcOp::kMul},
    {"neg", CalcOp::kNeg},       {"round", CalcOp::kRound}, {"sin", CalcOp::kSin},
    {"sqrt", CalcOp::kSqrt},     {"sub", CalcOp::kSub},     {"truncate", CalcOp::kTruncate},
    {"and", CalcOp::kAnd},       {"bitshift", CalcOp::kBitshift}, {"eq", CalcOp::kEq},
    {"false", CalcOp::kFalse},   {"ge", CalcOp::kGe},       {"gt", CalcOp::kGt},
    {"le", CalcOp::kLe},         {"lt", CalcOp::kLt},       {"ne", CalcOp::kNe},
    {"not", CalcOp::kNot},       {"or", CalcOp::kOr},       {"true", CalcOp::kTrue},
    {"xor", CalcOp::kXor},       {"copy", CalcOp::kCopy},   {"dup", CalcOp::kDup},
    {"exch", CalcOp::kExch},     {"index", CalcOp::kIndex}, {"pop", CalcOp::kPop},
    {"roll", CalcOp::kRoll},
};

// A word ends at one of these bytes, so `2{` splits without a space. Other punctuation stays in
// the word, which then matches neither a name nor a number and fails the compile.
bool IsDelimiter(uint8_t c) {
  return c == '{' || c == '}' || c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' ||
         c == '\0' || c == '%';
}

// A recursive-descent compiler making one pass over the text. The cursor and the word count are
// shared by all nesting levels, so the word limit holds for the whole program and not for each
// procedure.
class Compiler {
 public:
  explicit Compiler(CQZ_ByteView text) : text_(text) {}

  // Compiles one procedure whose `{` has been read, up to its `}`.
  bool Procedure(std::vector<CPDF_CalcStep>& out, int nesting) {
    // Bounds the recursion, and with it the native stack that nested braces can use; the outermost
    // procedure is level 0.
    if (nesting > kMaxCalculatorNesting) return false;
    // Procedures compiled but not yet claimed. `if` takes exactly one and `ifelse` exactly two;
    // meeting any other word, or the closing brace, while some are waiting is an error.
    std::vector<std::vector<CPDF_CalcStep>> pending;
    for (;;) {
      SkipSpace();
      // The text ended before this procedure's `}`.
      if (pos_ >= text_.GetLength()) return false;
      const uint8_t c = text_[pos_];
      if (c == '}') {
        ++pos_;
        return pending.empty();
      }
      // An opening brace counts as a word too, so empty procedures also use up the limit.
      if (++words_ > kMaxCalculatorWords) return false;
      if (c == '{') {
        ++pos_;
        pending.emplace_back();
        if (!Procedure(pending.back(), nesting + 1)) return false;
        continue;
      }
      const int start = pos_;
      while (pos_ < text_.GetLength() && !IsDelimiter(text_[pos_])) ++pos_;
      const std::string word(text_.Data() + start, static_cast<size_t>(pos_ - start));
      if (word == "if") {
        if (pending.size() != 1) return false;
        // `{ 2 mul } if` becomes jump-if-false 2, push 2, mul: a false condition skips both steps.
        Emit(out, CalcOp::kJumpIfFalse, static_cast<float>(pending[0].size()));
        Append(out, pending[0]);
        pending.clear();
      } else if (word == "ifelse") {
        if (pending.size() != 2) return false;
        // The extra 1 covers the jump that ends the first branch. `{ 1 } { 2 } ifelse` becomes
        // jump-if-false 2, push 1, jump 1, push 2, so false lands on push 2 and true leaps over
        // it.
        Emit(out, CalcOp::kJumpIfFalse, static_cast<float>(pending[0].size() + 1));
        Append(out, pending[0]);
        Emit(out, CalcOp::kJump, static_cast<float>(pending[1].size()));
        Append(out, pending[1]);
        pending.clear();
      } else {
        if (!pending.empty()) return false;
        if (!Word(out, word)) return false;
      }
    }
  }

  bool Start() {
    SkipSpace();
    if (pos_ >= text_.GetLength() || text_[pos_] != '{') return false;
    ++pos_;
    return true;
  }

 private:
  static void Emit(std::vector<CPDF_CalcStep>& out, CalcOp op, float value = 0) {
    out.push_back({op, value});
  }
  static void Append(std::vector<CPDF_CalcStep>& out, const std::vector<CPDF_CalcStep>& steps) {
    out.insert(out.end(), steps.begin(), steps.end());
  }

  static bool Word(std::vector<CPDF_CalcStep>& out, const std::string& word) {
    for (const NamedOp& named : kNamedOps) {
      if (word == named.name) {
        Emit(out, named.op);
        return true;
      }
    }
    char* end = nullptr;
    const float value = std::strtof(word.c_str(), &end);
    // The number must use up the whole word and be finite: `12pt` stops early and `1e99` overflows
    // to infinity, so both are refused.
    if (word.empty() || end != word.c_str() + word.size() || !std::isfinite(value)) return false;
    Emit(out, CalcOp::kPush, value);
    return true;
  }

  void SkipSpace() {
    while (pos_ < text_.GetLength()) {
      const uint8_t c = text_[pos_];
      // Stops at the line break, which the next round of the loop skips as ordinary space.
      if (c == '%') {
        while (pos_ < text_.GetLength() && text_[pos_] != '\n' && text_[pos_] != '\r') ++pos_;
      } else if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\0') {
        ++pos_;
      } else {
        return;
      }
    }
  }

  CQZ_ByteView text_;
  int pos_ = 0;
  int words_ = 0;
};

// Truncates toward zero, so -2.7 gives -2. Values at or beyond the int32 limits give 0 because the
// cast would be undefined, and the negated test sends NaN the same way. The lowest int32 is never
// returned, so dividing by -1 in `idiv` and `mod` cannot overflow.
int32_t AsInt(float value) {
  if (!(value > -2147483648.0f && value < 2147483647.0f)) return 0;
  return static_cast<int32_t>(value);
}

}  // namespace

// A failed compile can leave some steps behind, so the program is fit to run only after true.
bool CPDF_CalculatorProgram::Compile(CQZ_ByteView text) {
  Compiler compiler(text);
  steps_.clear();
  return compiler.Start() && compiler.Procedure(steps_, 0);
}

// Each operator checks the stack depth before it pops, since reading the back of an empty vector
// is undefined. On false the stack is left as the failing step had it.
bool CPDF_CalculatorProgram::Run(std::vector<float>& stack) const {
  const auto need = [&stack](size_t n) { return stack.size() >= n; };
  const auto pop = [&stack]() {
    const float value = stack.back();
    stack.pop_back();
    return value;
  };
  const auto room = [&stack](size_t n) {
    return stack.size() + n <= static_cast<size_t>(kMaxCalculatorStack);
  };
  for (size_t i = 0; i < steps_.size(); ++i) {
    const CPDF_CalcStep& step = steps_[i];
    const CalcOp op = step.op;
    switch (op) {
      case CalcOp::kPush:
      case CalcOp::kTrue:
      case CalcOp::kFalse:
        if (!room(1)) return false;
        stack.push_back(op == CalcOp::kPush ? step.value : (op == CalcOp::kTrue ? 1.0f : 0.0f));
        continue;
      case CalcOp::kJumpIfFalse:
        if (!need(1)) return false;
        // The loop's own increment follows, so a distance of 2 at step 5 continues at step 8,
        // having skipped 6 and 7.
        if (pop() == 0) i += static_cast<size_t>(step.value);
        continue;
      case CalcOp::kJump:
        i += static_cast<size_t>(step.value);
        continue;
      case CalcOp::kAbs: case CalcOp::kCeiling: case CalcOp::kCos: case CalcOp::kCvi:
      case CalcOp::kCvr: case CalcOp::kFloor: case CalcOp::kLn: case CalcOp::kLog:
      case CalcOp::kNeg: case CalcOp::kRound: case CalcOp::kSin: case CalcOp::kSqrt:
      case CalcOp::kTruncate: case CalcOp::kNot: {
        if (!need(1)) return false;
        const float a = pop();
        constexpr float kRadiansPerDegree = 3.14159265358979f / 180;
        float r = 0;
        switch (op) {
          case CalcOp::kAbs: r = std::fabs(a); break;
          case CalcOp::kCeiling: r = std::ceil(a); break;
          case CalcOp::kCos: r = std::cos(a * kRadiansPerDegree); break;
          case CalcOp::kCvi: case CalcOp::kTruncate: r = std::trunc(a); break;
          case CalcOp::kFloor: r = std::floor(a); break;
          // Logarithms of zero or less, like square roots of negative numbers, give 0 instead of
          // failing the run.
          case CalcOp::kLn: r = a > 0 ? std::log(a) : 0; break;
          case CalcOp::kLog: r = a > 0 ? std::log10(a) : 0; break;
          case CalcOp::kNeg: r = -a; break;
          // Halves go up, toward positive infinity: 2.5 gives 3 and -2.5 gives -2.
          case CalcOp::kRound: r = std::floor(a + 0.5f); break;
          case CalcOp::kSin: r = std::sin(a * kRadiansPerDegree); break;
          case CalcOp::kSqrt: r = a >= 0 ? std::sqrt(a) : 0; break;
          // Booleans are held as 0 and 1; on integers `not` is the bitwise complement.
          case CalcOp::kNot: r = a == 0 ? 1 : (a == 1 ? 0 : static_cast<float>(~AsInt(a))); break;
          default: r = a; break;
        }
        stack.push_back(r);
        continue;
      }
      case CalcOp::kDup:
        if (!need(1) || !room(1)) return false;
        stack.push_back(stack.back());
        continue;
      case CalcOp::kPop:
        if (!need(1)) return false;
        stack.pop_back();
        continue;
      case CalcOp::kExch:
        if (!need(2)) return false;
        std::swap(stack[stack.size() - 1], stack[stack.size() - 2]);
        continue;
      case CalcOp::kCopy: {
        if (!need(1)) return false;
        // The count is popped first, so the depth check covers just the values below it: `5 6 2
        // copy` leaves 5 6 5 6.
        const int32_t n = AsInt(pop());
        if (n < 0 || !need(static_cast<size_t>(n)) || !room(static_cast<size_t>(n))) return false;
        const size_t from = stack.size() - static_cast<size_t>(n);
        for (int32_t k = 0; k < n; ++k) stack.push_back(stack[from + static_cast<size_t>(k)]);
        continue;
      }
      // Counts down from the top, with 0 repeating the top value: `7 8 9 2 index` pushes another
      // 7. The popped count frees the slot that the result takes, so no room check is needed.
      case CalcOp::kIndex: {
        if (!need(1)) return false;
        const int32_t n = AsInt(pop());
        if (n < 0 || !need(static_cast<size_t>(n) + 1)) return false;
        stack.push_back(stack[stack.size() - 1 - static_cast<size_t>(n)]);
        continue;
      }
      case CalcOp::kRoll: {
        if (!need(2)) return false;
        // The shift is on top and the number of values to rotate lies beneath it.
        const int32_t j = AsInt(pop());
        const int32_t n = AsInt(pop());
        if (n < 0 || !need(static_cast<size_t>(n))) return false;
        if (n == 0) continue;
        // Brings any shift, negative included, into 0..n-1; n is not 0 here, so the remainder is
        // defined. `1 2 3 3 1 roll` has shift 1 and leaves 3 1 2, while a shift of -1 becomes 2
        // and leaves 2 3 1.
        const int32_t shift = ((j % n) + n) % n;
        // The values are copied out first because the loop writes over slots it has yet to read.
        std::vector<float> part(stack.end() - n, stack.end());
        for (int32_t k = 0; k < n; ++k) {
          stack[stack.size() - static_cast<size_t>(n) + static_cast<size_t>((k + shift) % n)] =
              part[static_cast<size_t>(k)];
        }
        continue;
      }
      default: {
        if (!need(2)) return false;
        // The top value is the second operand, so `7 2 sub` computes 7 - 2.
        const float b = pop();
        const float a = pop();
        float r = 0;
        switch (op) {
          case CalcOp::kAdd: r = a + b; break;
          case CalcOp::kSub: r = a - b; break;
          case CalcOp::kMul: r = a * b; break;
          case CalcOp::kDiv: r = b != 0 ? a / b : 0; break;
          // Both operands are truncated before dividing: `7.9 2.5 idiv` is 7 / 2, or 3. A divisor
          // that truncates to 0 gives 0.
          case CalcOp::kIdiv: r = AsInt(b) != 0 ? static_cast<float>(AsInt(a) / AsInt(b)) : 0; break;
          // The remainder takes the sign of the dividend: `-5 3 mod` gives -2.
          case CalcOp::kMod: r = AsInt(b) != 0 ? static_cast<float>(AsInt(a) % AsInt(b)) : 0; break;
          case CalcOp::kAtan: {
            // atan2 answers between -180 and 180 degrees, and negative angles are moved up a full
            // turn: `-1 0 atan` is -90, returned as 270.
            float degrees = std::atan2(a, b) * 180 / 3.14159265358979f;
            r = degrees < 0 ? degrees + 360 : degrees;
            break;
          }
          case CalcOp::kExp: r = std::pow(a, b); break;
          // Booleans are 0 and 1, so the bitwise operators serve as the logical ones too.
          case CalcOp::kAnd: r = static_cast<float>(AsInt(a) & AsInt(b)); break;
          case CalcOp::kOr: r = static_cast<float>(AsInt(a) | AsInt(b)); break;
          case CalcOp::kXor: r = static_cast<float>(AsInt(a) ^ AsInt(b)); break;
          case CalcOp::kBitshift: {
            const int32_t shift = AsInt(b);
            // Shifted as unsigned, so a right shift fills with zeros even for a negative value.
            // Shifts of 32 or more either way are answered with 0 because C++ leaves them
            // undefined. `1 3 bitshift` gives 8 and `8 -3 bitshift` gives 1.
            const uint32_t value = static_cast<uint32_t>(AsInt(a));
            r = shift >= 32 || shift <= -32 ? 0
                : static_cast<float>(static_cast<int32_t>(shift >= 0 ? value << shift : value >> -shift));
            break;
          }
          case CalcOp::kEq: r = a == b; break;
          case CalcOp::kNe: r = a != b; break;
          case CalcOp::kGe: r = a >= b; break;
          case CalcOp::kGt: r = a > b; break;
          case CalcOp::kLe: r = a <= b; break;
          case CalcOp::kLt: r = a < b; break;
          default: return false;
        }
        // An overflow, or a power with no real value such as -8 to 0.5, becomes 0 here, before
        // later steps can use it.
        if (!std::isfinite(r)) r = 0;
        stack.push_back(r);
        continue;
      }
    }
  }
  return true;
}
