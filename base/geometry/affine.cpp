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

// first × second: `first` applied first.
CQZ_Affine Multiply(const CQZ_Affine& first, const CQZ_Affine& second) {
  return CQZ_Affine(first.a * second.a + first.b * second.c, first.a * second.b + first.b * second.d,
                    first.c * second.a + first.d * second.c, first.c * second.b + first.d * second.d,
                    first.e * second.a + first.f * second.c + second.e,
                    first.e * second.b + first.f * second.d + second.f);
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
  const float det = m.a * m.d - m.b * m.c;
  if (det == 0) return;
  const float ia = m.d / det;
  const float ib = -m.b / det;
  const float ic = -m.c / det;
  const float id = m.a / det;
  Set(ia, ib, ic, id, -(m.e * ia + m.f * ic), -(m.e * ib + m.f * id));
}

CQZ_Affine CQZ_Affine::Inverse() const {
  CQZ_Affine inverse;
  inverse.SetReverse(*this);
  return inverse;
}

void CQZ_Affine::TransformPoint(float& x, float& y) const {
  const float nx = a * x + c * y + e;
  const float ny = b * x + d * y + f;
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
