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
  float textX = 0;
  float textY = 0;
  float lineX = 0;
  float lineY = 0;
  float leading = 0;
  float rise = 0;
  float horzScale = 1;
};
