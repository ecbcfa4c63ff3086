/*
 * Compares the one-line progress display and the end-of-batch tally with exact text: how long
 * names are cut, how a shorter line overwrites a longer one, and how results are grouped.
 */
#include "app/batch_progress.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

TEST(BatchProgressTest, TextFitsOneLine) {
  const std::string head = "3 of 12 done: ";
  const std::string longName(100, 'n');
  // A two-byte letter straddling the cut is dropped whole.
  const std::string accented = "\xC3\xA9" + std::string(kProgressLineWidth - head.size() - 4, 'x');
  const struct {
    std::string name;
    std::string expected;
  } cases[] = {
      {"report.pdf", head + "report.pdf"},
      {longName, head + "..." + std::string(kProgressLineWidth - head.size() - 3, 'n')},
      {"abc" + accented, head + "..." + accented.substr(2)},
  };
  for (const auto& c : cases) {
    const std::string text = ProgressText(3, 12, c.name);
    EXPECT_EQ(text, c.expected);
    EXPECT_LE(text.size(), kProgressLineWidth);
  }
}

TEST(BatchProgressTest, ShorterLineCoversTheLongerOne) {
  std::ostringstream out;
  {
    // The inner scope destroys the object before `out` is read, since destruction clears the line.
    // The second text has 18 characters against 28, so 10 spaces cover the rest and the text is
    // written again to put the cursor at its end.
    CBatchProgress progress(out, true, 2);
    progress.Show(0, "dir/longer-name.pdf");
    progress.Show(1, "/abs/b.pdf");
  }
  EXPECT_EQ(out.str(),
            "\r0 of 2 done: longer-name.pdf\r1 of 2 done: b.pdf          \r1 of 2 done: b.pdf"
            "\r                  \r");
}

TEST(BatchProgressTest, SummaryGroupsTheResults) {
  CBatchTally tally;
  // An empty tally counts as all converted.
  EXPECT_TRUE(tally.AllConverted());
  for (const ConvertResult result : {kConverted, kTargetBusy, kNotOrbilink, kConverted,
                                     kNeedsAdministrator, kNotOrbilink, kBadTargetPath}) {
    tally.Add(result);
  }
  EXPECT_FALSE(tally.AllConverted());
  EXPECT_EQ(tally.ConversionSummary(),
            "7 files: 2 converted, 3 refused (kNotOrbilink 2, kBadTargetPath 1), 2 failed "
            "(kTargetBusy 1, kNeedsAdministrator 1)");
  // Groups without results are left out here, and one file takes the singular.
  CBatchTally converted;
  converted.Add(kConverted);
  EXPECT_TRUE(converted.AllConverted());
  EXPECT_EQ(converted.ConversionSummary(), "1 file: 1 converted");
}

}  // namespace
