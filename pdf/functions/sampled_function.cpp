/*
 * Loads a grid of packed samples and evaluates it by linear interpolation along every input. Load
 * bounds the table before copying the decoded stream and fills in missing `Encode` and `Decode`
 * arrays, so Evaluate has no special case for them. Evaluate turns each input into a grid
 * coordinate, sums the weighted corners fetched by Sample, and maps the sum through `Decode`. The
 * first input varies fastest in the table, and the outputs of one grid position lie side by side.
 */
#include "pdf/functions/sampled_function.h"

#include <algorithm>
#include <cmath>

#include "pdf/functions/function_limits.h"
#include "pdf/objects/array_object.h"
#include "pdf/objects/dict_object.h"
#include "pdf/objects/stream_object.h"
#include "pdf/parser/filters/stream_reader.h"

namespace {

bool IsValidBitsPerSample(int32_t bits) {
  switch (bits) {
    case 1: case 2: case 4: case 8: case 12: case 16: case 24: case 32:
      return true;
    default:
      return false;
  }
}

}  // namespace

std::unique_ptr<CPDF_Function> CPDF_SampledFunction::Load(const CPDF_StreamObj* stream) {
  const CPDF_DictObj* dict = stream->Dict();
  auto function = std::make_unique<CPDF_SampledFunction>();
  if (!function || !function->ReadDomainAndRange(dict) || !function->HasRange()) return nullptr;
  const uint32_t inputs = function->CountInputs();
  const uint32_t outputs = function->CountOutputs();
  // Evaluate's local arrays have kMaxSampledInputs slots, and its corner loop doubles with each
  // input.
  if (inputs > kMaxSampledInputs) return nullptr;
  const int32_t bits = IntAt(dict, "BitsPerSample");
  if (!IsValidBitsPerSample(bits)) return nullptr;
  function->bitsPerSample_ = static_cast<uint32_t>(bits);

  std::vector<float> size;
  if (!PDF_ReadNumbers(Find(dict, "Size"), inputs, size)) return nullptr;
  // Checked before anything is allocated: the table's bits must stay within the limit.
  uint64_t tableBits = uint64_t{outputs} * function->bitsPerSample_;
  for (float extent : size) {
    if (extent < 1 || extent != std::floor(extent) || extent > kMaxSampleTableBytes) return nullptr;
    // At most 2^27 bits so far times an extent of at most 2^24, so the 64-bit product cannot
    // overflow before the check.
    tableBits *= static_cast<uint64_t>(extent);
    if (tableBits > kMaxSampleTableBytes * 8) return nullptr;
    function->size_.push_back(static_cast<uint32_t>(extent));
  }

  if (HasKey(dict, "Encode")) {
    if (!PDF_ReadNumbers(Find(dict, "Encode"), 2 * inputs, function->encode_)) return nullptr;
  } else {
    // The default spreads the domain over the whole grid: an extent of 5 encodes to 0 .. 4.
    for (uint32_t extent : function->size_) {
      function->encode_.push_back(0);
      function->encode_.push_back(static_cast<float>(extent - 1));
    }
  }
  if (HasKey(dict, "Decode")) {
    if (!PDF_ReadNumbers(Find(dict, "Decode"), 2 * outputs, function->decode_)) return nullptr;
  } else {
    for (uint32_t i = 0; i < outputs; ++i) {
      function->decode_.push_back(function->RangeMin(i));
      function->decode_.push_back(function->RangeMax(i));
    }
  }

  CPDF_StreamReader reader;
  // Samples are packed without padding and only the total is rounded up: three 12-bit samples take
  // 36 bits, so 5 bytes. A longer stream is accepted and its rest ignored.
  const uint64_t tableBytes = (tableBits + 7) / 8;
  if (!reader.ReadAll(stream, false) || reader.Size() < tableBytes) return nullptr;
  function->samples_.assign(reader.Data(), reader.Data() + tableBytes);
  return function;
}

uint32_t CPDF_SampledFunction::Sample(uint64_t index) const {
  // With 12-bit samples, index 1 starts at bit 12: the low 4 bits of byte 1 come first, then all 8
  // bits of byte 2.
  const uint64_t bitPos = index * bitsPerSample_;
  uint32_t value = 0;
  uint64_t byte = bitPos / 8;
  uint32_t bitsLeft = bitsPerSample_;
  uint32_t offset = static_cast<uint32_t>(bitPos % 8);
  // Reads whole or partial bytes, most significant bit first.
  while (bitsLeft > 0) {
    const uint32_t available = 8 - offset;
    const uint32_t take = std::min(available, bitsLeft);
    const uint32_t bitsOfByte = (samples_[byte] >> (available - take)) & ((1u << take) - 1);
    value = (value << take) | bitsOfByte;
    bitsLeft -= take;
    offset = 0;
    ++byte;
  }
  return value;
}

bool CPDF_SampledFunction::Evaluate(const float* in, float* out) const {
  const uint32_t inputs = CountInputs();
  const uint32_t outputs = CountOutputs();
  uint32_t low[kMaxSampledInputs];
  float fraction[kMaxSampledInputs];
  uint64_t stride[kMaxSampledInputs];
  uint64_t step = 1;
  for (uint32_t i = 0; i < inputs; ++i) {
    const float span = DomainMax(i) - DomainMin(i);
    const float e0 = encode_[2 * i];
    const float e1 = encode_[2 * i + 1];
    float e = span > 0 ? e0 + (in[i] - DomainMin(i)) * (e1 - e0) / span : e0;
    // An encoding that overflows gives NaN, which no grid position can stand for.
    if (std::isnan(e)) e = 0;
    e = std::clamp(e, 0.0f, static_cast<float>(size_[i] - 1));
    low[i] = static_cast<uint32_t>(e);
    // The last grid point has no upper neighbour. With 5 points, e = 4 gives low 4 and fraction 0,
    // while e = 3.25 gives low 3 and fraction 0.25.
    if (low[i] + 1 >= size_[i]) low[i] = size_[i] - 1;
    fraction[i] = e - static_cast<float>(low[i]);
    stride[i] = step;
    step *= size_[i];
  }
  const double maxSample = std::ldexp(1.0, static_cast<int>(bitsPerSample_)) - 1;
  for (uint32_t j = 0; j < outputs; ++j) {
    double sum = 0;
    // Every corner of the grid cell, weighted by its share of the point.
    for (uint32_t corner = 0; corner < (1u << inputs); ++corner) {
      double weight = 1;
      uint64_t position = 0;
      for (uint32_t i = 0; i < inputs; ++i) {
        // Bit i of `corner` chooses the upper neighbour on input i. With fractions 0.25 and 0.5,
        // corner 1 weighs 0.25 × 0.5 = 0.125.
        const bool up = (corner >> i) & 1;
        const bool canStep = low[i] + 1 < size_[i];
        weight *= up ? fraction[i] : 1 - fraction[i];
        // Without room to step, the position stays on the last point, so the index never leaves
        // the grid.
        position += (low[i] + (up && canStep ? 1 : 0)) * stride[i];
      }
      if (weight == 0) continue;
      sum += weight * Sample(position * outputs + j);
    }
    // With 8-bit samples and a `Decode` of −1 .. 1, a sum of 51 gives −1 + 51 × 2 / 255 = −0.6.
    out[j] = static_cast<float>(decode_[2 * j] + sum * (decode_[2 * j + 1] - decode_[2 * j]) / maxSample);
  }
  return true;
}
