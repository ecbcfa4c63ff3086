// The text state shared by text objects: font, size, spacing, the text rendering matrix's
// linear part and the rendering mode.
#pragma once

#include <cstdint>
#include <memory>

#include "base/byte_string.h"
#include "base/geometry/affine.h"
#include "base/retain_ptr.h"
#include "pdf/page/ctm_steps.h"
#include "pdf/fonts/font.h"

// Rendering modes 1, 2, 5 and 6 stroke the glyph outlines.
inline bool IsStrokingTextMode(int32_t mode) {
  return mode == 1 || mode == 2 || mode == 5 || mode == 6;
}

struct CPDF_TextParams {
  CQZ_RetainPtr<CPDF_Font> font;
  // A `Tf` that gave no font of its own, by the name it selected: a missing resource (`font`
  // is then the stock Helvetica that shows the text), and a resource that does not load
  // (`font` is the one before it). Readers fall back each their own way, so the name goes
  // back as it was instead of a font that no reader showed. Empty for a font that loaded.
  CQZ_ByteStr missingFontName;
  CQZ_ByteStr unloadedFontName;
  // Double like the matrix: they move the text position from one string to the next.
  double fontSize = 1;
  double charSpace = 0;
  double wordSpace = 0;
  // Linear part of the text rendering matrix, in the order a, c, b, d. Double like
  // CQZ_Affine: it is a product of matrices.
  double matrix[4] = {1, 0, 0, 1};
  // As the content set it; Type 3 glyphs are painted as they are drawn (PaintMode).
  int32_t renderMode = 0;
  // Linear part of the CTM, in the order a, c, b, d; set only for stroking modes.
  double strokeCtm[4] = {1, 0, 0, 1};
  // What the text was shown with, so that it can be written back under the same CTM and
  // reach the same positions: the CTM (× the base matrix), all six values, and the linear
  // part of [Th 0 0 1 0 0] × Tm in the order a, c, b, d.
  CQZ_Affine ctm;
  double userMatrix[4] = {1, 0, 0, 1};
  // The horizontal scaling as `Tz` gave it (percent) and the linear part of `Tm` alone, in
  // the order a, c, b, d: vertical glyphs are offset from their origin outside the scaling,
  // so vertical text is written with the scaling as an operator of its own.
  double horzScalePercent = 100;
  double lineMatrix[4] = {1, 0, 0, 1};
  // The "cm" steps that made `ctm`, when known (none: no step, the identity).
  std::shared_ptr<const CPDF_CtmStep> ctmSteps;
  bool ctmStepsKnown = true;

  // The text rendering matrix with the given translation.
  CQZ_Affine TextMatrix(double e, double f) const {
    return CQZ_Affine(matrix[0], matrix[2], matrix[1], matrix[3], e, f);
  }
  void SetLinear(const CQZ_Affine& m) { StoreLinear(matrix, m); }
  // The linear part of [Th 0 0 1 0 0] × Tm with the given translation.
  CQZ_Affine UserMatrix(double e, double f) const {
    return CQZ_Affine(userMatrix[0], userMatrix[2], userMatrix[1], userMatrix[3], e, f);
  }
  void SetUserLinear(const CQZ_Affine& m) { StoreLinear(userMatrix, m); }
  void SetStrokeCtm(const CQZ_Affine& m) { StoreLinear(strokeCtm, m); }
  void SetLineLinear(const CQZ_Affine& m) { StoreLinear(lineMatrix, m); }

  // The rendering mode the glyphs are painted with: a Type 3 glyph paints itself.
  int32_t PaintMode() const { return font && font->IsType3() ? 0 : renderMode; }

 private:
  // The linear part in the stored order a, c, b, d.
  static void StoreLinear(double (&to)[4], const CQZ_Affine& m) {
    to[0] = m.a;
    to[1] = m.c;
    to[2] = m.b;
    to[3] = m.d;
  }
};
