#include "pdf/page/object_shape.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/pdf/page/content_test_page.h"

namespace {

// Two parses that must compare equal or not, the second standing for the written content.
TEST(ObjectShape, ClipsThatLeaveNothingAgreeWhateverSliverFloatsLeave) {
  struct Case {
    const char* name;
    std::string source;
    std::string written;
    bool same;
  };
  const Case cases[] = {
      // The line's end lands a float step right of x = 0 when computed from 3.24 in floats,
      // exactly on it when written from the doubles: both leave no area inside the 0..1 clip.
      {"a clip edge a rounding step away",
       "0 0 1 6129 re W n 0 1 1 0 -3.24 798 cm 0 0 m 762.75999 3.24 l W n 0 w 0 0 m 76 62 l S",
       "0 0 1 6129 re W n -3.24 798 m 0 1560.75999 l W n 0 w q 0 1 1 0 -3.24 798 cm 0 0 m 76 62 l "
       "S Q",
       true},
      {"a clip that leaves a visible strip is not a clip that leaves none",
       "0 0 5 100 re W n 0 0 m 50 50 l S", "0 0 0 100 re W n 0 0 m 50 50 l S", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ContentPage source({c.source}, "");
    ContentPage written({c.written}, "");
    ASSERT_EQ(source.opened, 0);
    ASSERT_EQ(written.opened, 0);
    const CPDF_ShapeDifference difference =
        CompareHostShapes(ShapeOfHost(source.Parse()), ShapeOfHost(written.Parse()), false);
    EXPECT_EQ(difference.what == nullptr, c.same) << (difference.what ? difference.what : "");
  }
}

}  // namespace
