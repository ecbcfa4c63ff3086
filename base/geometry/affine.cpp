#include "base/geometry/affine.h"

#include <algorithm>
#include <cmath>

void CQZ_Affine::Set(float na, float nb, float nc, float nd, float ne, float nf) {
  a = na;
  b = nb;
  c = nc;
  d = nd;
  e = ne;
  f = nf;
}

namespace {

// first × second: `first` applied first. Products and sums in double, rounded once: composed
// positions stay the nearest float to their exact value.
CQZ_Affine Multiply(const CQZ_Affine& first, const CQZ_Affine& second) {
  const double a1 = first.a, b1 = first.b, c1 = first.c, d1 = first.d, e1 = first.e,
               f1 = first.f;
  const double a2 = second.a, b2 = second.b, c2 = second.c, d2 = second.d, e2 = second.e,
               f2 = second.f;
  return CQZ_Affine(static_cast<float>(a1 * a2 + b1 * c2), static_cast<float>(a1 * b2 + b1 * d2),
                    static_cast<float>(c1 * a2 + d1 * c2), static_cast<float>(c1 * b2 + d1 * d2),
                    static_cast<float>(e1 * a2 + f1 * c2 + e2),
                    static_cast<float>(e1 * b2 + f1 * d2 + f2));
}

}  // namespace

void CQZ_Affine::Concat(const CQZ_Affine& m, bool prepend) {
  *this = prepend ? Multiply(m, *this) : Multiply(*this, m);
}

void CQZ_Affine::ConcatInverse(const CQZ_Affine& m, bool prepend) {
  CQZ_Affine inverse;
  inverse.SetReverse(m);
  Concat(inverse, prepend);
}

void CQZ_Affine::SetReverse(const CQZ_Affine& m) {
  const double det = static_cast<double>(m.a) * m.d - static_cast<double>(m.b) * m.c;
  if (det == 0) return;
  const double ia = m.d / det;
  const double ib = -m.b / det;
  const double ic = -m.c / det;
  const double id = m.a / det;
  Set(static_cast<float>(ia), static_cast<float>(ib), static_cast<float>(ic),
      static_cast<float>(id), static_cast<float>(-(m.e * ia + m.f * ic)),
      static_cast<float>(-(m.e * ib + m.f * id)));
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
  const double nx = a * x + c * y + e;
  const double ny = b * x + d * y + f;
  x = nx;
  y = ny;
}

CQZ_BoxF CQZ_Affine::TransformBox(const CQZ_BoxF& box) const {
  float xs[4] = {box.left, box.right, box.left, box.right};
  float ys[4] = {box.bottom, box.bottom, box.top, box.top};
  for (int i = 0; i < 4; ++i) TransformPoint(xs[i], ys[i]);
  return CQZ_BoxF(*std::min_element(xs, xs + 4), *std::max_element(xs, xs + 4),
                  *std::min_element(ys, ys + 4), *std::max_element(ys, ys + 4));
}

float CQZ_Affine::XUnit() const { return std::sqrt(a * a + b * b); }

float CQZ_Affine::YUnit() const { return std::sqrt(c * c + d * d); }

bool CQZ_Affine::IsIdentity() const {
  return a == 1 && b == 0 && c == 0 && d == 1 && e == 0 && f == 0;
}
