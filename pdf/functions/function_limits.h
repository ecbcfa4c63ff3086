// Hard limits of function loading and evaluation. Functions come from the file, so every
// count that sizes a table or a loop is bounded here.
#pragma once

#include <cstdint>

// Inputs and outputs of one function. Colour spaces have at most 32 components, and no
// function that colours anything needs more.
inline constexpr uint32_t kMaxFunctionInputs = 32;
inline constexpr uint32_t kMaxFunctionOutputs = 32;

// A sampled function interpolates between 2^inputs table entries per output; past this
// many inputs the table is refused rather than walked.
inline constexpr uint32_t kMaxSampledInputs = 8;

// Bytes of decoded samples a sampled function may hold (its Size product times outputs times
// bits per sample); a larger table is refused before anything is allocated.
inline constexpr uint64_t kMaxSampleTableBytes = 16 * 1024 * 1024;

// Stitching functions nested in one another: a deeper chain (a loop of references included)
// does not load.
inline constexpr int kMaxFunctionDepth = 8;

// Functions made by one load, counted over every level: subfunction arrays that share the same
// stitching function by reference would otherwise grow exponentially with the depth.
inline constexpr int kMaxFunctionsPerLoad = 256;

// Subfunctions of one stitching function.
inline constexpr int kMaxStitchedFunctions = 64;

// Calculator functions: program words and nested procedures accepted, and operand stack slots.
inline constexpr int kMaxCalculatorWords = 4096;
inline constexpr int kMaxCalculatorNesting = 32;
inline constexpr int kMaxCalculatorStack = 100;
