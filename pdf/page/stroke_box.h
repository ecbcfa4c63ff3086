// The area a stroke of a path can cover, in path space.
#pragma once

#include "base/geometry/box_f.h"
#include "base/geometry/path_points.h"
#include "pdf/page/stroke_params.h"

// The points' box widened by the full line width on every side (more than any cap or bevel
// reaches), joined with the miter point of every miter join within the miter limit. Curve
// control points count as points, and every corner of a control polygon as a join, so the
// box errs large. An empty path gives all 0.
CQZ_BoxF StrokeBox(const CQZ_PathPoints& path, const CPDF_StrokeParams& params);
