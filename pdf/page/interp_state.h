// The graphics state the content operators work on: saved whole by `q`, restored by `Q`.
#pragma once

#include "base/geometry/affine.h"
#include "pdf/page/graphic_states.h"

struct CPDF_InterpState {
  CPDF_GraphicStates states;
  CQZ_Affine textMatrix;
  CQZ_Affine ctm;
  // The CTM in force when the content began: identity for a page, the form matrix for a form.
  CQZ_Affine baseCtm;
  // Positions and what moves them in double, like the matrices they go through.
  double textX = 0;
  double textY = 0;
  double lineX = 0;
  double lineY = 0;
  // The translation of the text matrix after the glyphs shown so far, moved glyph by glyph in
  // user space as readers move it, so that a later string starts where a reader starts it.
  double pointX = 0;
  double pointY = 0;
  double leading = 0;
  double rise = 0;
  double horzScale = 1;
};
