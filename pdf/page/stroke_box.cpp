#include "pdf/page/stroke_box.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

struct Vec {
  float x, y;
};

// Extends `box` by the miter point at `at`, between the segment arriving along `in` and the
// one leaving along `out` (both unit length), when the miter stays within `limit`.
void AddMiter(CQZ_BoxF& box, const CQZ_PathPoint& at, Vec in, Vec out, float halfWidth,
              float limit) {
  const float cosAngle = -(in.x * out.x + in.y * out.y);  // angle between the two legs
  const float sinHalf = std::sqrt(std::max(0.0f, (1 - cosAngle) / 2));
  if (sinHalf <= 0 || 1 / sinHalf > limit) return;  // reversal, or bevelled past the limit
  Vec bisector{in.x - out.x, in.y - out.y};
  const float length = std::hypot(bisector.x, bisector.y);
  if (length <= 0) return;  // straight on: no corner
  const float reach = halfWidth / sinHalf / length;
  box.ExtendTo(at.x + bisector.x * reach, at.y + bisector.y * reach);
}

// Unit direction from a to b; false for a zero-length segment.
bool Direction(const CQZ_PathPoint& a, const CQZ_PathPoint& b, Vec& dir) {
  const float dx = b.x - a.x, dy = b.y - a.y;
  const float length = std::hypot(dx, dy);
  if (!(length > 0)) return false;
  dir = {dx / length, dy / length};
  return true;
}

}  // namespace

CQZ_BoxF StrokeBox(const CQZ_PathPoints& path, const CPDF_StrokeParams& params) {
  const int count = path.Count();
  if (count == 0) return CQZ_BoxF();
  const float width = std::fabs(params.lineWidth);
  CQZ_BoxF box = path.BoundingBox();
  box = CQZ_BoxF(box.left - width, box.right + width, box.bottom - width, box.top + width);
  if (params.lineJoin != 0) return box;

  const CQZ_PathPoint* p = path.Points();
  std::vector<CQZ_PathPoint> corners;
  CQZ_PathPoint subpathStart = p[0];
  for (int start = 0; start < count;) {
    // A subpath ends before a move and after a closing point; drawing on after a close
    // starts again from the subpath's first point.
    int end = start + 1;
    while (end < count && p[end].Type() != kPathPointMove && !p[end - 1].IsClosing()) ++end;
    // The subpath's distinct points in order; a closed one returns to its start.
    corners.clear();
    if (p[start].Type() == kPathPointMove) {
      subpathStart = p[start];
    } else {
      corners.push_back(subpathStart);
    }
    for (int i = start; i < end; ++i) {
      if (corners.empty() || !corners.back().SameSpot(p[i])) corners.push_back(p[i]);
    }
    const bool closed = p[end - 1].IsClosing();
    if (closed && corners.size() > 1 && corners.back().SameSpot(corners.front())) {
      corners.pop_back();
    }
    // Joins: every inner corner, and for a closed subpath its first and last corner too.
    const size_t n = corners.size();
    const size_t first = closed ? 0 : 1;
    const size_t last = closed ? n : (n > 0 ? n - 1 : 0);
    for (size_t i = first; n >= 2 && i < last; ++i) {
      Vec in, out;
      if (Direction(corners[(i + n - 1) % n], corners[i], in) &&
          Direction(corners[i], corners[(i + 1) % n], out)) {
        AddMiter(box, corners[i], in, out, width / 2, params.miterLimit);
      }
    }
    start = end;
  }
  return box;
}
