/*
 * Combines, inverts and applies 2-D affine matrices that act on row vectors, so in a product the
 * left factor is applied first. Concat and ConcatInverse both go through Multiply, and the
 * inversions go through SetReverse.
 */
#include "base/geometry/affine.h"

#include <algorithm>
#include <cmath>

void CQZ_Affine::Set(double na, double nb, double nc, double nd, double ne, double nf) {
  a = na;
  b = nb;
  c = nc;
  d = nd;
  e = ne;
  f = nf;
}

namespace {

// first × second: `first` applied first.
CQZ_Affine Multiply(const CQZ_Affine& first, const CQZ_Affine& second) {
  // Order matters: doubling and then moving by 10 in x takes x = 1 to 12, while moving first gives
  // 22.
  const CQZ_Affine& m = first;
  const CQZ_Affine& n = second;
  return CQZ_Affine(m.a * n.a + m.b * n.c, m.a * n.b + m.b * n.d, m.c * n.a + m.d * n.c,
                    m.c * n.b + m.d * n.d, m.e * n.a + m.f * n.c + n.e, m.e * n.b + m.f * n.d + n.f);
}

}  // namespace

void CQZ_Affine::Concat(const CQZ_Affine& m, bool prepend) {
  *this = prepend ? Multiply(m, *this) : Multiply(*this, m);
}

void CQZ_Affine::ConcatInverse(const CQZ_Affine& m, bool prepend) {
  CQZ_Affine inverse;
  // For a singular `m` the inverse stays the identity, so the concatenation changes nothing.
  inverse.SetReverse(m);
  Concat(inverse, prepend);
}

void CQZ_Affine::SetReverse(const CQZ_Affine& m) {
  const double det = m.a * m.d - m.b * m.c;
  if (det == 0) return;
  const double ia = m.d / det;
  const double ib = -m.b / det;
  const double ic = -m.c / det;
  const double id = m.a / det;
  // The shift is carried back through the inverted linear part: [2 0 0 4 10 20] gives [0.5 0 0
  // 0.25 -5 -5], which takes (10, 20) to (0, 0).
  Set(ia, ib, ic, id, -(m.e * ia + m.f * ic), -(m.e * ib + m.f * id));
}

CQZ_Affine CQZ_Affine::Inverse() const {
  CQZ_Affine inverse;
  inverse.SetReverse(*this);
  return inverse;
}

void CQZ_Affine::TransformPoint(float& x, float& y) const {
  double dx = x;
  double dy = y;
  TransformPoint(dx, dy);
  x = static_cast<float>(dx);
  y = static_cast<float>(dy);
}

void CQZ_Affine::TransformPoint(double& x, double& y) const {
  // Both results are computed before either is stored, because ny still needs the old x.
  const double nx = a * x + c * y + e;
  const double ny = b * x + d * y + f;
  x = nx;
  y = ny;
}

CQZ_BoxF CQZ_Affine::TransformBox(const CQZ_BoxF& box) const {
  float xs[4] = {box.left, box.right, box.left, box.right};
  float ys[4] = {box.bottom, box.bottom, box.top, box.top};
  // Any corner can become an extreme: the quarter turn [0 1 -1 0 0 0] takes x 0..10, y 0..5 to x
  // -5..0, y 0..10.
  for (int i = 0; i < 4; ++i) TransformPoint(xs[i], ys[i]);
  return CQZ_BoxF(*std::min_element(xs, xs + 4), *std::max_element(xs, xs + 4),
                  *std::min_element(ys, ys + 4), *std::max_element(ys, ys + 4));
}

// Length of the transformed unit x vector, so a = 3, b = 4 gives 5; mirroring does not show in it.
float CQZ_Affine::XUnit() const { return static_cast<float>(std::sqrt(a * a + b * b)); }

float CQZ_Affine::YUnit() const { return static_cast<float>(std::sqrt(c * c + d * d)); }

bool CQZ_Affine::IsIdentity() const {
  return a == 1 && b == 0 && c == 0 && d == 1 && e == 0 && f == 0;
}
