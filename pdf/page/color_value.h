// One colour of the graphic state: a colour space and its values, or, for the pattern family,
// the pattern with the components of its underlying colour.
#pragma once

#include <cstdint>
#include <vector>

#include "base/retain_ptr.h"
#include "pdf/colorspaces/color_space.h"
#include "pdf/page/page_limits.h"
#include "pdf/patterns/pattern.h"

// The RGB hint meaning "cannot be converted".
inline constexpr uint32_t kUnknownRGB = 0xFFFFFFFF;
// The hint of a coloured tiling pattern that cannot be converted.
inline constexpr uint32_t kTilingPatternRGB = 0xBFBFBF;

class CPDF_ColorValue {
 public:
  // Null while no space has been set.
  CPDF_ColorSpace* Space() const { return space_.Get(); }
  bool IsPattern() const { return space_ && space_->Family() == ColorFamily::kPattern; }

  // Makes `space` the colour's space with its default values; when it already is, only the
  // values are reset. Pattern data are cleared either way.
  void SetSpace(CQZ_RetainPtr<CPDF_ColorSpace> space);
  // Stores the first ComponentCount() of `values`; false, and nothing changes, when fewer are
  // given or no space is set.
  bool SetValues(const float* values, uint32_t count);
  // For a pattern space: the pattern and up to kMaxPatternComponents components; false, and
  // nothing changes, when there are more or the space is not a pattern space.
  bool SetPattern(CQZ_RetainPtr<CPDF_Pattern> pattern, const float* components, uint32_t count);

  // Component values of an ordinary space (empty for a pattern space).
  const std::vector<float>& Values() const { return values_; }
  CPDF_Pattern* Pattern() const { return pattern_.Get(); }
  uint32_t PatternComponentCount() const { return patternCount_; }
  const float* PatternComponents() const { return patternComponents_; }

  // 0x00BBGGRR, or kUnknownRGB when the space cannot convert (for a pattern: from the
  // underlying colour; kTilingPatternRGB for a coloured tiling pattern that cannot be).
  uint32_t RGBHint() const;

  // Same colour-space object (not none) and the same values.
  bool operator==(const CPDF_ColorValue& other) const;

 private:
  CQZ_RetainPtr<CPDF_ColorSpace> space_;
  std::vector<float> values_;
  CQZ_RetainPtr<CPDF_Pattern> pattern_;
  uint32_t patternCount_ = 0;
  float patternComponents_[kMaxPatternComponents] = {};
};

// The colour record of the graphic state: fill and stroke colours with their RGB hints.
struct CPDF_ColorPair {
  CPDF_ColorValue fill;
  uint32_t fillRGB = kUnknownRGB;
  CPDF_ColorValue stroke;
  uint32_t strokeRGB = kUnknownRGB;
};
