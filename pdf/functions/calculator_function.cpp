/*
 * Decodes the function's stream, compiles its text once at load time, and runs the resulting
 * program for each evaluation. The inputs start out as the stack, and the outputs are read from
 * its top when the program ends.
 */
#include "pdf/functions/calculator_function.h"

#include <vector>

#include "pdf/objects/stream_object.h"
#include "pdf/parser/filters/stream_reader.h"

std::unique_ptr<CPDF_Function> CPDF_CalculatorFunction::Load(const CPDF_StreamObj* stream) {
  auto function = std::make_unique<CPDF_CalculatorFunction>();
  if (!function || !function->ReadDomainAndRange(stream->Dict()) || !function->HasRange()) {
    return nullptr;
  }
  CPDF_StreamReader reader;
  if (!reader.ReadAll(stream, false)) return nullptr;
  const CQZ_ByteView text(reader.Data(), static_cast<int>(reader.Size()));
  if (!function->program_.Compile(text)) return nullptr;
  return function;
}

bool CPDF_CalculatorFunction::Evaluate(const float* in, float* out) const {
  // The last input is on top, as if the inputs had been pushed in order.
  std::vector<float> stack(in, in + CountInputs());
  // Extra values below the outputs are ignored: with two outputs, a final stack of 7 1 2 yields 1
  // and 2.
  if (!program_.Run(stack) || stack.size() < CountOutputs()) return false;
  // The outputs are the topmost values, the first output deepest.
  const size_t base = stack.size() - CountOutputs();
  for (uint32_t i = 0; i < CountOutputs(); ++i) out[i] = stack[base + i];
  return true;
}
