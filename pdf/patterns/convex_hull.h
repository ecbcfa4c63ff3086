// The convex hull of a set of points: the smallest set whose bounds under any affine matrix
// equal those of all the points.
#pragma once

#include <vector>

#include "pdf/patterns/mesh_point.h"

// Replaces `points` by the corners of their hull in counter-clockwise order (collinear and
// repeated points dropped; one or two points stay as they are).
void PDF_ConvexHull(std::vector<CPDF_MeshPoint>& points);
