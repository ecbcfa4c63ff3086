/*
 * Checks the store of cross-reference entries on its own, without a parser: access outside the
 * current size, shrinking and regrowing, the cap on the size, and the separate list of known
 * positions. Writes to numbered entries stick only below the size last given to Resize, so the
 * tests on entries resize first; the position list needs no size.
 */
#include "pdf/parser/xref_entries.h"

#include <gtest/gtest.h>

#include "pdf/parser/parser_limits.h"

namespace {

TEST(XRefEntries, NumbersOutsideTheSizeAnswerFreeAndIgnoreWrites) {
  CPDF_XRefEntries entries;
  entries.Set(3, kXRefKindFile, 100, 2);
  EXPECT_EQ(entries.Kind(3), kXRefKindFree);
  entries.Resize(10);
  entries.Set(3, kXRefKindFile, 100, 2);
  entries.Set(10, kXRefKindFile, 200, 0);
  EXPECT_EQ(entries.Kind(3), kXRefKindFile);
  EXPECT_EQ(entries.Offset(3), 100);
  EXPECT_EQ(entries.Generation(3), 2);
  EXPECT_EQ(entries.Kind(10), kXRefKindFree);
  EXPECT_EQ(entries.Offset(10), 0);
}

TEST(XRefEntries, ShrinkingThenGrowingLeavesNoStaleEntries) {
  CPDF_XRefEntries entries;
  entries.Resize(600);
  entries.Set(5, kXRefKindFile, 50, 0);
  entries.Set(300, kXRefKindCompressed, 7, 0);
  entries.SetSection(300, 2);
  entries.Set(599, kXRefKindFile, 90, 1);
  // 280 lies between the written numbers 5 and 300, so entry 5 survives the shrink, while 300 and
  // 599 must read as never written after the regrowth.
  entries.Resize(280);
  entries.Resize(600);
  EXPECT_EQ(entries.Kind(5), kXRefKindFile);
  EXPECT_EQ(entries.Kind(300), kXRefKindFree);
  EXPECT_EQ(entries.Section(300), 0u);
  EXPECT_EQ(entries.Offset(599), 0);
}

TEST(XRefEntries, HugeSizeIsCappedAndCostsNothingUntilWritten) {
  CPDF_XRefEntries entries;
  entries.Resize(0xFFFFFFFFu);
  EXPECT_EQ(entries.Count(), kMaxXRefObjectCount);
  entries.SetKind(kMaxXRefObjectCount - 1, kXRefKindFile);
  EXPECT_EQ(entries.Kind(kMaxXRefObjectCount - 1), kXRefKindFile);
  EXPECT_EQ(entries.Kind(kMaxXRefObjectCount - 2), kXRefKindFree);
}

TEST(XRefEntries, KnownPositionsGiveObjectExtents) {
  CPDF_XRefEntries entries;
  for (int64_t position : {500, 15, 300, 15, 900}) entries.AddKnownPosition(position);
  EXPECT_EQ(entries.LastKnownPosition(), 900);
  entries.SortKnownPositions();
  // 15 was added twice but comes out once.
  EXPECT_EQ(entries.KnownPositions(), (std::vector<int64_t>{15, 300, 500, 900}));
  EXPECT_TRUE(entries.IsKnownPosition(300));
  EXPECT_FALSE(entries.IsKnownPosition(301));
  // The next position is strictly greater: 15 gives 300, and 900, the last one, gives -1.
  EXPECT_EQ(entries.NextKnownPosition(15), 300);
  EXPECT_EQ(entries.NextKnownPosition(899), 900);
  EXPECT_EQ(entries.NextKnownPosition(900), -1);
}

}  // namespace
