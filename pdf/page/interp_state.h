// The graphics state the content operators work on: saved whole by `q`, restored by `Q`.
#pragma once

#include <memory>

#include "base/geometry/affine.h"
#include "pdf/page/ctm_steps.h"
#include "pdf/page/graphic_states.h"

struct CPDF_InterpState {
  CPDF_GraphicStates states;
  CQZ_Affine textMatrix;
  CQZ_Affine ctm;
  // The CTM in force when the content began: identity for a page, the form matrix for a form.
  CQZ_Affine baseCtm;
  // The steps that made `ctm`, while it is their product alone (it began at the identity
  // with no base matrix, and the list has not outgrown its bound).
  std::shared_ptr<const CPDF_CtmStep> ctmSteps;
  bool ctmStepsKnown = true;
  // Positions and what moves them in double, like the matrices they go through.
  double lineX = 0;
  double lineY = 0;
  // The text position is kept in user space, as the translation of the text matrix after the
  // glyphs shown so far: readers move it glyph by glyph, so a later string starts where they
  // start it only if it is moved the same way rather than by one summed advance.
  double pointX = 0;
  double pointY = 0;
  // Line moves (Td, TD, T*) since the line matrix was last set by BT or Tm, up to 2: with none,
  // or one from BT, the line start is a number pair of the source itself, not a sum.
  int lineMoves = 0;
  double leading = 0;
  double rise = 0;
  double horzScale = 1;
  // The `Tz` operand that gave `horzScale`.
  double horzScalePercent = 100;
};
