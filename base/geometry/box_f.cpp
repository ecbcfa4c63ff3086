/*
 * Rectangle arithmetic on four float edges, worked out edge by edge with min and max. Intersect,
 * Union and Contains first put both operands in order, and the other box is sorted as a copy, so
 * the caller's box stays as it was. ExtendTo compares with the edges as they stand.
 */
#include "base/geometry/box_f.h"

#include <algorithm>
#include <utility>

namespace {

CQZ_BoxF Normalized(CQZ_BoxF box) {
  box.Normalize();
  return box;
}

}  // namespace

void CQZ_BoxF::Normalize() {
  if (left > right) std::swap(left, right);
  if (bottom > top) std::swap(bottom, top);
}

void CQZ_BoxF::Intersect(const CQZ_BoxF& other) {
  Normalize();
  const CQZ_BoxF o = Normalized(other);
  left = std::max(left, o.left);
  bottom = std::max(bottom, o.bottom);
  right = std::min(right, o.right);
  top = std::min(top, o.top);
  // Boxes that merely touch count as empty: 0 to 2 against 2 to 5 leaves left 2, right 2.
  if (IsEmpty()) *this = CQZ_BoxF();
}

void CQZ_BoxF::Union(const CQZ_BoxF& other) {
  Normalize();
  const CQZ_BoxF o = Normalized(other);
  left = std::min(left, o.left);
  bottom = std::min(bottom, o.bottom);
  right = std::max(right, o.right);
  top = std::max(top, o.top);
}

bool CQZ_BoxF::Contains(const CQZ_BoxF& other) const {
  const CQZ_BoxF t = Normalized(*this);
  const CQZ_BoxF o = Normalized(other);
  return t.left <= o.left && t.right >= o.right && t.bottom <= o.bottom && t.top >= o.top;
}

void CQZ_BoxF::ExtendTo(float x, float y) {
  left = std::min(left, x);
  right = std::max(right, x);
  bottom = std::min(bottom, y);
  top = std::max(top, y);
}
