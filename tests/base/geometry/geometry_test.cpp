/*
 * Checks the order of matrix products, inversion, and box arithmetic. The inputs are small whole
 * numbers that float holds exactly, so results are compared without a tolerance. Boxes are written
 * as an x pair followed by a y pair.
 */
#include <gtest/gtest.h>

#include "base/geometry/affine.h"
#include "base/geometry/box_f.h"

TEST(AffineTest, ConcatAppliesThisFirst) {
  CQZ_Affine scale(2, 0, 0, 2, 0, 0);
  const CQZ_Affine shift(1, 0, 0, 1, 10, 20);
  CQZ_Affine m = scale;
  m.Concat(shift);
  float x = 1, y = 1;
  m.TransformPoint(x, y);
  // Scaled first, then shifted: 1 * 2 + 10 = 12 and 1 * 2 + 20 = 22.
  EXPECT_EQ(x, 12);
  EXPECT_EQ(y, 22);

  m = scale;
  m.Concat(shift, /*prepend=*/true);
  x = 1, y = 1;
  m.TransformPoint(x, y);
  // With prepend the shift comes first: (1 + 10) * 2 = 22 and (1 + 20) * 2 = 42.
  EXPECT_EQ(x, 22);
  EXPECT_EQ(y, 42);
}

TEST(AffineTest, InverseLeavesSingularTargetUnchanged) {
  const CQZ_Affine m(0, 1, -1, 0, 5, 7);
  CQZ_Affine product = m;
  product.Concat(m.Inverse());
  EXPECT_TRUE(product.IsIdentity());

  CQZ_Affine target(3, 0, 0, 3, 1, 1);
  // The determinant is 1 * 4 - 2 * 2 = 0, so there is no inverse to store.
  target.SetReverse(CQZ_Affine(1, 2, 2, 4, 0, 0));
  EXPECT_EQ(target, CQZ_Affine(3, 0, 0, 3, 1, 1));
}

TEST(AffineTest, TransformBoxTakesAllFourCorners) {
  const CQZ_Affine rotate(0, 1, -1, 0, 0, 0);
  // The matrix maps (x, y) to (-y, x), so y 0..20 becomes x -20..0.
  EXPECT_EQ(rotate.TransformBox(CQZ_BoxF(0, 10, 0, 20)), CQZ_BoxF(-20, 0, 0, 10));
}

TEST(BoxTest, IntersectUnionContains) {
  CQZ_BoxF a(0, 10, 0, 10);
  a.Intersect(CQZ_BoxF(20, 5, 20, 5));  // normalised to 5..20
  EXPECT_EQ(a, CQZ_BoxF(5, 10, 5, 10));

  CQZ_BoxF apart(0, 1, 0, 1);
  // Boxes without overlap give the default box, not one with swapped edges.
  apart.Intersect(CQZ_BoxF(2, 3, 2, 3));
  EXPECT_EQ(apart, CQZ_BoxF());

  CQZ_BoxF u(0, 1, 0, 1);
  u.Union(CQZ_BoxF(5, -5, 2, 3));
  EXPECT_EQ(u, CQZ_BoxF(-5, 5, 0, 3));

  // Once normalised, both boxes are equal, so shared edges count as contained.
  EXPECT_TRUE(CQZ_BoxF(0, 10, 0, 10).Contains(CQZ_BoxF(10, 0, 10, 0)));
  EXPECT_FALSE(CQZ_BoxF(0, 10, 0, 10).Contains(CQZ_BoxF(0, 11, 0, 10)));
}
