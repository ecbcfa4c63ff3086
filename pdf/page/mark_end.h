// The state a reader has in force where a marked-content sequence ends. An extractor places a
// sequence's replacement text there, with that CTM and font, not where its glyphs were shown;
// a rewrite that closes the sequence under another state moves the text.
#pragma once

#include <memory>

#include "base/byte_string.h"
#include "base/geometry/affine.h"
#include "base/retain_ptr.h"
#include "pdf/fonts/font.h"
#include "pdf/page/ctm_steps.h"

struct CPDF_MarkEnd {
  // False until the sequence has ended.
  bool known = false;
  // The CTM (× the base matrix), and the "cm" steps that made it when they are known.
  CQZ_Affine ctm;
  std::shared_ptr<const CPDF_CtmStep> ctmSteps;
  bool stepsKnown = false;
  CQZ_RetainPtr<CPDF_Font> font;
  double fontSize = 0;
  // The names of a `Tf` that gave no font of its own (CPDF_TextParams).
  CQZ_ByteStr missingFontName;
  CQZ_ByteStr unloadedFontName;
};
