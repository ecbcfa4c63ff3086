/*
 * Keeps a colour consistent with its space and turns it into a packed RGB hint. SetSpace comes
 * first: it sizes the values and clears the pattern, and the two setters then check their input
 * against the space in force. An ordinary space uses the value list, a pattern space the pattern
 * and its fixed component array.
 */
#include "pdf/page/color_value.h"

#include <algorithm>
#include <cmath>
#include <cstring>

void CPDF_ColorValue::SetSpace(CQZ_RetainPtr<CPDF_ColorSpace> space) {
  if (space != space_) space_ = std::move(space);
  pattern_.Reset();
  patternCount_ = 0;
  std::fill(std::begin(patternComponents_), std::end(patternComponents_), 0.0f);
  values_.clear();
  if (!space_ || IsPattern()) return;
  // From here on the list has exactly ComponentCount() entries, the length SetValues copies and
  // ToRGB reads.
  values_.resize(space_->ComponentCount());
  if (!values_.empty()) space_->DefaultValues(values_.data());
}

bool CPDF_ColorValue::SetValues(const float* values, uint32_t count) {
  if (!space_ || IsPattern() || count < space_->ComponentCount()) return false;
  std::copy(values, values + values_.size(), values_.begin());
  return true;
}

bool CPDF_ColorValue::SetPattern(CQZ_RetainPtr<CPDF_Pattern> pattern, const float* components,
                                 uint32_t count) {
  if (!IsPattern() || count > kMaxPatternComponents) return false;
  pattern_ = std::move(pattern);
  patternCount_ = count;
  // The unused tail is zeroed because operator== compares the whole array, not just `count`
  // entries.
  std::fill(std::begin(patternComponents_), std::end(patternComponents_), 0.0f);
  if (count > 0) std::copy(components, components + count, patternComponents_);
  return true;
}

namespace {

// Red goes into the lowest byte. For (1, 0.5, 0) the bytes are 255, 128 and 0, packed as
// 0x000080FF; clamping first keeps each one within its 8 bits.
uint32_t PackRGB(float r, float g, float b) {
  const auto byte = [](float v) {
    return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
  };
  return byte(r) | byte(g) << 8 | byte(b) << 16;
}

}  // namespace

uint32_t CPDF_ColorValue::RGBHint() const {
  if (!space_) return kUnknownRGB;
  float r = 0, g = 0, b = 0;
  if (!IsPattern()) {
    return space_->ToRGB(values_.data(), r, g, b) ? PackRGB(r, g, b) : kUnknownRGB;
  }
  // The underlying colour is tried first, and only if enough components were stored for the base
  // space to read.
  const CPDF_ColorSpace* base = space_->BaseSpace();
  if (base && patternCount_ >= base->ComponentCount() &&
      base->ToRGB(patternComponents_, r, g, b)) {
    return PackRGB(r, g, b);
  }
  if (pattern_ && pattern_->Kind() == PatternKind::kTiling &&
      static_cast<const CPDF_TilingPattern*>(pattern_.Get())->IsColored()) {
    return kTilingPatternRGB;
  }
  return kUnknownRGB;
}

// Values are compared bit by bit, so 0.0 and -0.0 differ. A colour with no space is not equal even
// to itself.
bool CPDF_ColorValue::operator==(const CPDF_ColorValue& other) const {
  return space_ && space_ == other.space_ && values_.size() == other.values_.size() &&
         (values_.empty() ||
          std::memcmp(values_.data(), other.values_.data(), sizeof(float) * values_.size()) ==
              0) &&
         pattern_ == other.pattern_ && patternCount_ == other.patternCount_ &&
         std::memcmp(patternComponents_, other.patternComponents_,
                     sizeof(patternComponents_)) == 0;
}
