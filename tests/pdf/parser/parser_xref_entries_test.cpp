/*
 * Checks the table of cross-reference entries on its own, without a parser or a PDF file. One half
 * covers entries looked up by object number: the size set by `Resize` bounds what can be written,
 * and reads beyond it give a free entry. The other half covers the list of known file positions,
 * which is filled in any order, sorted once and then searched for the position that follows a
 * given one.
 */
#include "pdf/parser/xref_entries.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "pdf/parser/parser_limits.h"

namespace {

TEST(XRefEntries, NumbersOutsideTheSizeAnswerFreeAndIgnoreWrites) {
  CPDF_XRefEntries entries;
  // No size has been set yet, so this write is dropped and has to be repeated after `Resize`.
  entries.Set(3, kXRefKindFile, 100, 2);
  EXPECT_EQ(entries.Kind(3), kXRefKindFree);
  entries.Resize(10);
  entries.Set(3, kXRefKindFile, 100, 2);
  // A size of 10 admits numbers 0 to 9, so 10 is the first one outside.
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
  // The cut drops 300 and 599 but keeps 5. The section is set apart from the entry, so it needs
  // its own check after growing back.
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
  // The count is one past the highest usable number, hence the `- 1`.
  entries.SetKind(kMaxXRefObjectCount - 1, kXRefKindFile);
  EXPECT_EQ(entries.Kind(kMaxXRefObjectCount - 1), kXRefKindFile);
  EXPECT_EQ(entries.Kind(kMaxXRefObjectCount - 2), kXRefKindFree);
}

TEST(XRefEntries, KnownPositionsGiveObjectExtents) {
  CPDF_XRefEntries entries;
  for (int64_t position : {500, 15, 300, 15, 900}) entries.AddKnownPosition(position);
  EXPECT_EQ(entries.LastKnownPosition(), 900);
  entries.SortKnownPositions();
  EXPECT_EQ(entries.KnownPositions(), (std::vector<int64_t>{15, 300, 500, 900}));
  EXPECT_TRUE(entries.IsKnownPosition(300));
  EXPECT_FALSE(entries.IsKnownPosition(301));
  // The search is strictly greater: 15 gives 300, not itself. The argument need not be a known
  // position (899 gives 900), and -1 means none follows.
  EXPECT_EQ(entries.NextKnownPosition(15), 300);
  EXPECT_EQ(entries.NextKnownPosition(899), 900);
  EXPECT_EQ(entries.NextKnownPosition(900), -1);
}

// Positions come as ascending runs, one or a few per section, newest section first: however
// many runs, the list ends sorted and unique, and the same positions cleared and added again
// sort the same.
TEST(XRefEntries, KnownPositionsInRunsEndSortedAndUnique) {
  // Runs of descending starts: `runs` of `length` positions each, the later runs lower, every
  // third run repeating a position of the run before.
  const auto runsOf = [](int runs, int length) {
    std::vector<int64_t> positions;
    for (int run = runs - 1; run >= 0; --run) {
      for (int i = 0; i < length; ++i) positions.push_back(int64_t{run} * 1000 + i * 7);
      // Pushes the run's own last value again: `runsOf(7, 5)` repeats 6028, 3028 and 28, giving 38
      // positions of which 35 are distinct.
      if (run % 3 == 0 && !positions.empty()) positions.push_back(positions.back());
    }
    return positions;
  };
  const struct {
    const char* name;
    std::vector<int64_t> positions;
  } cases[] = {
      {"in order", {10, 20, 30, 40}},
      {"two runs", {500, 600, 700, 10, 20, 600}},
      {"interleaved runs", {5, 50, 1, 40, 2, 30, 3, 20}},
      {"an odd number of runs", runsOf(7, 5)},
      {"as many runs as are merged", runsOf(static_cast<int>(kMaxMergedPositionRuns) + 1, 3)},
      {"more runs than are merged", runsOf(static_cast<int>(kMaxMergedPositionRuns) + 9, 3)},
      {"descending", runsOf(200, 1)},
  };
  for (const auto& c : cases) {
    std::vector<int64_t> expected = c.positions;
    std::sort(expected.begin(), expected.end());
    expected.erase(std::unique(expected.begin(), expected.end()), expected.end());
    CPDF_XRefEntries entries;
    for (int round = 0; round < 2; ++round) {
      for (const int64_t position : c.positions) entries.AddKnownPosition(position);
      // Asked before sorting, the answer is already the highest position, not the latest added:
      // "two runs" ends with 600 but expects 700.
      EXPECT_EQ(entries.LastKnownPosition(), expected.back()) << c.name;
      entries.SortKnownPositions();
      EXPECT_EQ(entries.KnownPositions(), expected) << c.name << " round " << round;
      entries.Clear();
    }
  }
}

}  // namespace
