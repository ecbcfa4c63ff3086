// A 2-D affine matrix [a b c d e f]: (x, y) maps to (a·x + c·y + e, b·x + d·y + f). PDF's `cm`
// operands and `Matrix` arrays map to it element for element.
#pragma once

#include "base/geometry/box_f.h"

class CQZ_Affine {
 public:
  CQZ_Affine() = default;
  CQZ_Affine(float a, float b, float c, float d, float e, float f)
      : a(a), b(b), c(c), d(d), e(e), f(f) {}

  void Set(float na, float nb, float nc, float nd, float ne, float nf);
  void SetIdentity() { Set(1, 0, 0, 1, 0, 0); }
  // this = this × m (this is applied first); with `prepend`, this = m × this.
  void Concat(const CQZ_Affine& m, bool prepend = false);
  void ConcatInverse(const CQZ_Affine& m, bool prepend = false);
  // The inverse of `m` into this; this is left unchanged when `m` is singular.
  void SetReverse(const CQZ_Affine& m);
  CQZ_Affine Inverse() const;

  // In double, rounded once.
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

  float a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
};
