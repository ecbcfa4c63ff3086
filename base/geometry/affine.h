// A 2-D affine matrix [a b c d e f]: (x, y) maps to (a·x + c·y + e, b·x + d·y + f). PDF's `cm`
// operands and `Matrix` arrays map to it element for element. Held in double: a matrix is
// mostly a product of several source matrices, and a product rounded to float moves what it
// places by up to half a float step (3e-5 at 792), enough to flip a glyph across a pixel.
#pragma once

#include "base/geometry/box_f.h"

class CQZ_Affine {
 public:
  CQZ_Affine() = default;
  CQZ_Affine(double a, double b, double c, double d, double e, double f)
      : a(a), b(b), c(c), d(d), e(e), f(f) {}

  void Set(double na, double nb, double nc, double nd, double ne, double nf);
  void SetIdentity() { Set(1, 0, 0, 1, 0, 0); }
  // this = this × m (this is applied first); with `prepend`, this = m × this.
  void Concat(const CQZ_Affine& m, bool prepend = false);
  void ConcatInverse(const CQZ_Affine& m, bool prepend = false);
  // The inverse of `m` into this; this is left unchanged when `m` is singular.
  void SetReverse(const CQZ_Affine& m);
  CQZ_Affine Inverse() const;

  // Rounded to float once at the end.
  void TransformPoint(float& x, float& y) const;
  // For a chain of transforms that rounds only at its end.
  void TransformPoint(double& x, double& y) const;
  // The box around the four transformed corners.
  CQZ_BoxF TransformBox(const CQZ_BoxF& box) const;
  float XUnit() const;
  float YUnit() const;
  // Exact comparison of all six values.
  bool IsIdentity() const;
  bool operator==(const CQZ_Affine& other) const = default;

  double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
};
