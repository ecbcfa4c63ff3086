// A tiling pattern (`PatternType` 1): a cell painted repeatedly, coloured by itself or, with
// `PaintType` 2, by the colour given with the pattern.
#pragma once

#include "pdf/patterns/pattern.h"

class CPDF_LoadedTilingPattern final : public CPDF_TilingPattern {
 public:
  CPDF_LoadedTilingPattern(const CPDF_Obj* source, const CQZ_Affine& matrix, bool colored)
      : CPDF_TilingPattern(PatternKind::kTiling, source, matrix), colored_(colored) {}

  bool IsColored() const override { return colored_; }

 private:
  bool colored_;
};
