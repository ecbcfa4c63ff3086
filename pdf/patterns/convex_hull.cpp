/*
 * Sorts the points by x then y, drops repeats, and builds the hull in one array: a lower chain
 * from left to right, then an upper chain back to the start.
 */
#include "pdf/patterns/convex_hull.h"

#include <algorithm>

namespace {

double Cross(const CPDF_MeshPoint& o, const CPDF_MeshPoint& a, const CPDF_MeshPoint& b) {
  return (static_cast<double>(a.x) - o.x) * (static_cast<double>(b.y) - o.y) -
         (static_cast<double>(a.y) - o.y) * (static_cast<double>(b.x) - o.x);
}

}  // namespace

void PDF_ConvexHull(std::vector<CPDF_MeshPoint>& points) {
  std::sort(points.begin(), points.end(), [](const CPDF_MeshPoint& a, const CPDF_MeshPoint& b) {
    return a.x < b.x || (a.x == b.x && a.y < b.y);
  });
  points.erase(std::unique(points.begin(), points.end()), points.end());
  if (points.size() < 3) return;
  // Lower then upper chain (monotone chain).
  std::vector<CPDF_MeshPoint> hull(2 * points.size());
  size_t k = 0;
  for (const CPDF_MeshPoint& p : points) {
    while (k >= 2 && Cross(hull[k - 2], hull[k - 1], p) <= 0) --k;
    hull[k++] = p;
  }
  // Keeps the finished lower chain from being popped; its last point is also the base of the upper
  // chain.
  const size_t lower = k + 1;
  for (size_t i = points.size() - 1; i-- > 0;) {
    while (k >= lower && Cross(hull[k - 2], hull[k - 1], points[i]) <= 0) --k;
    hull[k++] = points[i];
  }
  // The upper chain ends on the starting point again, so that repeat is cut.
  hull.resize(k - 1);
  points.swap(hull);
}
