/*
 * Checks a list of path points through its public calls: recognising an axis-aligned rectangle,
 * appending one, measuring the bounding box, and sharing points between copies. A helper builds
 * paths from literal points, and short names for the point kinds keep the tables readable. The
 * rectangle test is driven by a table, while the others follow one or two paths through a fixed
 * series of calls.
 */
#include <gtest/gtest.h>

#include <vector>

#include "base/geometry/path_points.h"

namespace {

// A failed SetPoints is recorded as a test failure but does not stop the test, so the caller still
// gets a path back.
CQZ_PathPoints MakePath(const std::vector<CQZ_PathPoint>& points) {
  CQZ_PathPoints path;
  EXPECT_TRUE(path.SetPoints(points.data(), static_cast<int>(points.size())));
  return path;
}

constexpr uint32_t M = kPathPointMove;
constexpr uint32_t L = kPathPointLine;
constexpr uint32_t C = kPathPointBezier;
// A flag rather than a kind of its own: the tables combine it with a line, as in L | X, to close
// the figure at that point.
constexpr uint32_t X = kPathPointClose;

}  // namespace

TEST(PathPointsTest, RectangleTest) {
  struct Case {
    const char* label;
    std::vector<CQZ_PathPoint> points;
    bool rect;
  };
  // Four points need the close flag to count as a rectangle, while five may return to the start
  // instead. Either drawing direction is accepted, but a curve among the corners, a slanted side
  // or a collapsed corner is refused.
  const Case cases[] = {
      {"four points without close", {{0, 0, M}, {10, 0, L}, {10, 5, L}, {0, 5, L}}, false},
      {"four points closed by h", {{0, 0, M}, {10, 0, L}, {10, 5, L}, {0, 5, L | X}}, true},
      {"five points back to the start", {{0, 0, M}, {10, 0, L}, {10, 5, L}, {0, 5, L}, {0, 0, L}},
       true},
      {"five points, fifth kind not examined",
       {{0, 0, M}, {10, 0, L}, {10, 5, L}, {0, 5, L}, {0, 0, C}}, true},
      {"five points not back to the start",
       {{0, 0, M}, {10, 0, L}, {10, 5, L}, {0, 5, L}, {1, 0, L}}, false},
      {"re-style rectangle", {{0, 0, M}, {0, 5, L}, {10, 5, L}, {10, 0, L}, {0, 0, L | X}}, true},
      {"a slanted side", {{0, 0, M}, {10, 1, L}, {10, 5, L}, {0, 5, L | X}}, false},
      {"a curve point", {{0, 0, M}, {10, 0, C}, {10, 5, L}, {0, 5, L | X}}, false},
      {"third point back at the first", {{0, 0, M}, {10, 0, L}, {0, 0, L}, {0, 5, L | X}}, false},
      {"fourth point back at the second", {{0, 0, M}, {10, 0, L}, {10, 0, L}, {10, 0, L | X}},
       false},
      {"last side not axis-aligned", {{0, 0, M}, {10, 0, L}, {10, 5, L}, {3, 5, L | X}}, false},
      {"all on one line, back and forth", {{0, 0, M}, {10, 0, L}, {3, 0, L}, {3, 0, L | X}},
       false},
      {"sides that do not turn at the corners", {{0, 0, M}, {10, 0, L}, {10, 5, L}, {10, 8, L | X}},
       false},
      {"three points", {{0, 0, M}, {10, 0, L}, {10, 5, L | X}}, false},
      {"six points",
       {{0, 0, M}, {10, 0, L}, {10, 5, L}, {0, 5, L}, {0, 0, L}, {0, 0, L}}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(MakePath(c.points).IsRect(), c.rect) << c.label;
  EXPECT_FALSE(CQZ_PathPoints().IsRect());
}

TEST(PathPointsTest, AppendRectAndBoundingBox) {
  CQZ_PathPoints path;
  EXPECT_EQ(path.BoundingBox(), CQZ_BoxF());
  ASSERT_TRUE(path.AppendRect(1, 2, 11, 7));
  ASSERT_EQ(path.Count(), 5);
  // The corners run up the left side first, and the fifth point repeats the start with the close
  // flag set.
  const CQZ_PathPoint expected[] = {{1, 2, M}, {1, 7, L}, {11, 7, L}, {11, 2, L}, {1, 2, L | X}};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(path.At(i).x, expected[i].x) << i;
    EXPECT_EQ(path.At(i).y, expected[i].y) << i;
    EXPECT_EQ(path.At(i).kind, expected[i].kind) << i;
  }
  EXPECT_TRUE(path.IsRect());
  // The box takes both x values before both y values, so the rectangle 1, 2, 11, 7 reads 1, 11, 2,
  // 7 here.
  EXPECT_EQ(path.BoundingBox(), CQZ_BoxF(1, 11, 2, 7));

  // Control points count: the box holds the whole hull.
  const CQZ_PathPoints curve = MakePath({{0, 0, M}, {-5, 20, C}, {15, 20, C}, {10, 0, C}});
  // The curve itself climbs only to y = 15, at its middle (3/8 * 20 + 3/8 * 20), yet the box
  // reaches 20 because the control points do.
  EXPECT_EQ(curve.BoundingBox(), CQZ_BoxF(-5, 15, 0, 20));
}

TEST(PathPointsTest, SharedListIsCopiedBeforeAChange) {
  CQZ_PathPoints original = MakePath({{0, 0, M}, {10, 0, L}});
  CQZ_PathPoints shared = original;
  EXPECT_TRUE(shared.SharesWith(original));
  EXPECT_TRUE(original.IsShared());

  // The matrix doubles and then shifts by one, so x = 10 becomes 2 * 10 + 1 = 21 and y = 0 becomes
  // 1. The original must keep its 10.
  ASSERT_TRUE(shared.Transform(CQZ_Affine(2, 0, 0, 2, 1, 1)));
  EXPECT_FALSE(shared.SharesWith(original));
  EXPECT_EQ(original.At(1).x, 10);
  EXPECT_EQ(shared.At(1).x, 21);
  EXPECT_EQ(shared.At(1).y, 1);

  // Growing fills the new point's kind with 0, and the former sharer still has two points.
  ASSERT_TRUE(original.SetCount(3));
  EXPECT_EQ(original.Count(), 3);
  EXPECT_EQ(original.At(2).kind, 0u);
  EXPECT_EQ(shared.Count(), 2);
  ASSERT_TRUE(original.SetCount(0));
  EXPECT_EQ(original.Points(), nullptr);
}
