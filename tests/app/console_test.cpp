#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>

#include "app/console_runner.h"
#include "app/console_toolkit.h"
#include "base/utf8.h"
#include "temp_folder.h"

namespace {

constexpr std::u16string_view kQuestion = u"Replace?";

TEST(ConsoleToolkitTest, ReplaceQuestionAnswers) {
  const struct {
    ReplaceAnswer replace;
    bool interactive;
    std::string typed;
    MessageChoice expected;
  } cases[] = {
      {ReplaceAnswer::kYes, false, "", MessageChoice::kOk},
      {ReplaceAnswer::kNo, true, "y\n", MessageChoice::kCancel},
      {ReplaceAnswer::kAsk, true, "y\n", MessageChoice::kOk},
      {ReplaceAnswer::kAsk, true, "yes\n", MessageChoice::kOk},
      {ReplaceAnswer::kAsk, true, "n\n", MessageChoice::kCancel},
      {ReplaceAnswer::kAsk, true, "\n", MessageChoice::kCancel},
      {ReplaceAnswer::kAsk, true, "", MessageChoice::kCancel},  // end of input
      {ReplaceAnswer::kAsk, false, "y\n", MessageChoice::kCancel},  // no terminal: not read
  };
  for (const auto& c : cases) {
    std::istringstream input(c.typed);
    std::ostringstream prompt;
    CConsoleToolkit toolkit(c.replace, input, prompt, c.interactive);
    EXPECT_EQ(toolkit.ShowMessage(u"Notice", kQuestion, MessageButtons::kOkCancel,
                                  MessageIcon::kWarning),
              c.expected)
        << c.typed;
    EXPECT_EQ(prompt.str().rfind("Notice: Replace?", 0), 0u) << prompt.str();
  }
  std::istringstream input("y\n");
  std::ostringstream prompt;
  CConsoleToolkit toolkit(ReplaceAnswer::kAsk, input, prompt, false);
  toolkit.ShowMessage(u"Notice", kQuestion, MessageButtons::kOkCancel, MessageIcon::kWarning);
  EXPECT_EQ(input.tellg(), 0) << "nothing read without a terminal";
  EXPECT_EQ(toolkit.ShowMessage(std::nullopt, u"Text", MessageButtons::kOk, MessageIcon::kWarning),
            MessageChoice::kOk);
  EXPECT_FALSE(toolkit.ShowOpenFileDialog({kPdfFileFilter, {}, std::nullopt, {}}).has_value());
}

class ConsoleRunnerTest : public ::testing::Test {
 protected:
  // Both output streams are emptied first, so a test can run several lines and compare each result
  // on its own. By default nothing is typed and both terminal flags are off, so a replace question
  // under `kAsk` ends in a cancel.
  int Run(const CommandLine& line, const std::string& typed = "", bool interactive = false,
          bool progressTerminal = false) {
    input_.str(typed);
    output_.str("");
    prompt_.str("");
    return RunConsoleConversion(line,
                                {input_, output_, prompt_, interactive, progressTerminal});
  }
  std::string Native(std::string_view name) const { return (folder_.path() / name).string(); }

  TempFolder folder_;
  std::istringstream input_;
  std::ostringstream output_;
  std::ostringstream prompt_;
};

TEST_F(ConsoleRunnerTest, OneFilePrintsTheMessageOrOneJsonLine) {
  // A bare header line makes a file that is found but not converted: it is reported as
  // `kOtherSecurity` below. The steps share `line`, each changing a few fields of the one before.
  folder_.WriteFile("in.pdf", "%PDF-1.4\n");
  CommandLine line;
  line.action = CommandLine::Action::kConvertOne;
  line.source = Native("missing.pdf");
  line.target = Native("out.pdf");
  EXPECT_EQ(Run(line), kExitNotConverted);
  EXPECT_EQ(output_.str(),
            "Cannot find the original file. Please confirm the file path before trying again.\n");

  // The target does not exist yet, so no replace question gets in the way and the source itself is
  // judged.
  line.json = true;
  line.source = Native("in.pdf");
  EXPECT_EQ(Run(line), kExitNotConverted);
  EXPECT_EQ(output_.str(),
            "{\"code\":4,\"name\":\"kOtherSecurity\",\"message\":\"The original file is protected "
            "by other security method. It cannot be converted to PDF format. Please remove the "
            "security protection before trying again.\"}\n");

  // Now the target exists and no one can answer, so the same source gives code 9 instead of 4: the
  // question comes before the verdict on the source. It goes to the prompt stream, which leaves
  // the JSON line alone in the output.
  folder_.WriteFile("out.pdf", "old");
  EXPECT_EQ(Run(line), kExitNotConverted);
  EXPECT_EQ(output_.str(), "{\"code\":9,\"name\":\"kCancelled\",\"message\":\"\"}\n");
  EXPECT_NE(prompt_.str().find("Do you want to replace"), std::string::npos);

  line.json = false;
  EXPECT_EQ(Run(line), kExitNotConverted);
  EXPECT_EQ(output_.str(), "") << "a cancelled conversion prints nothing";

  // Consent to replace does not help here: the target's name ends in `.txt`, and the message is
  // about the path.
  line.replace = ReplaceAnswer::kYes;
  line.target = Native("out.txt");
  folder_.WriteFile("out.txt", "old");
  EXPECT_EQ(Run(line), kExitNotConverted);
  EXPECT_EQ(output_.str(),
            "Please confirm the path of PDF file for conversion before trying again.\n");
}

// Sources are handled in order and a failure does not stop the batch: three files give three
// lines.
TEST_F(ConsoleRunnerTest, OutDirNamesEachTargetAfterItsSource) {
  std::filesystem::create_directory(folder_.path() / "out");
  folder_.WriteFile("a.v1.pdf", "%PDF-1.4\n");
  // This name has a quote and no extension. JSON must escape the quote, in the source and in the
  // target, and `_converted.pdf` is added to the whole name. From `a.v1.pdf` just the last
  // extension is dropped, which gives `a.v1_converted.pdf`.
  folder_.WriteFile("q\"uote", "%PDF-1.4\n");
  CommandLine line;
  line.action = CommandLine::Action::kConvertToFolder;
  line.json = true;
  // The trailing slash must not appear doubled in the target paths.
  line.outDir = Native("out") + "/";
  line.files = {Native("a.v1.pdf"), Native("q\"uote"), Native("missing.pdf")};
  EXPECT_EQ(Run(line), kExitNotConverted);
  const std::string folder = folder_.path().string();
  EXPECT_EQ(output_.str(),
            "{\"code\":4,\"name\":\"kOtherSecurity\",\"message\":\"The original file is protected "
            "by other security method. It cannot be converted to PDF format. Please remove the "
            "security protection before trying again.\",\"source\":\"" + folder +
                "/a.v1.pdf\",\"target\":\"" + folder + "/out/a.v1_converted.pdf\"}\n"
            "{\"code\":4,\"name\":\"kOtherSecurity\",\"message\":\"The original file is protected "
            "by other security method. It cannot be converted to PDF format. Please remove the "
            "security protection before trying again.\",\"source\":\"" + folder +
                "/q\\\"uote\",\"target\":\"" + folder + "/out/q\\\"uote_converted.pdf\"}\n"
            "{\"code\":7,\"name\":\"kSourceMissing\",\"message\":\"Cannot find the original file. "
            "Please confirm the file path before trying again.\",\"source\":\"" + folder +
                "/missing.pdf\",\"target\":\"" + folder + "/out/missing_converted.pdf\"}\n");

  // In plain text the line names source and target before the message, and the summary goes to the
  // prompt stream, apart from the results.
  line.json = false;
  line.files = {Native("missing.pdf")};
  EXPECT_EQ(Run(line), kExitNotConverted);
  EXPECT_EQ(output_.str(), folder + "/missing.pdf -> " + folder +
                               "/out/missing_converted.pdf: Cannot find the original file. "
                               "Please confirm the file path before trying again.\n");
  EXPECT_EQ(prompt_.str(), "1 file: 0 converted, 1 refused (kSourceMissing 1)\n");
}

TEST_F(ConsoleRunnerTest, OutDirShowsProgressOnlyOnATerminal) {
  std::filesystem::create_directory(folder_.path() / "out");
  folder_.WriteFile("a.pdf", "%PDF-1.4\n");
  // This target already exists and `kNo` declines, so `a.pdf` ends as `kCancelled` and the old
  // file is still there for the second run. `gone.pdf` is missing and raises no question.
  folder_.WriteFile("out/a_converted.pdf", "old");
  CommandLine line;
  line.action = CommandLine::Action::kConvertToFolder;
  line.replace = ReplaceAnswer::kNo;
  line.outDir = Native("out");
  line.files = {Native("a.pdf"), Native("gone.pdf")};
  const std::string notice =
      "Notice: The destination already has a file with same name. Do you want to replace the "
      "file in the destination? no\n";
  // The missing source (code 7) is listed before the cancellation (code 9), although its file came
  // second.
  const std::string summary =
      "2 files: 0 converted, 2 refused (kSourceMissing 1, kCancelled 1)\n";

  // The progress flag is off by default, so just the notice and the summary appear.
  EXPECT_EQ(Run(line), kExitNotConverted);
  EXPECT_EQ(prompt_.str(), notice + summary);

  // The line is cleared before the question, after each file and before the summary.
  EXPECT_EQ(Run(line, "", false, true), kExitNotConverted);
  // Clearing overwrites the text with as many spaces as it has characters and returns to the
  // start. The first line is already cleared for the notice, so nothing more is written after that
  // file; the second is cleared once, before the summary.
  const std::string first = "0 of 2 done: a.pdf";
  const std::string second = "1 of 2 done: gone.pdf";
  EXPECT_EQ(prompt_.str(), "\r" + first + "\r" + std::string(first.size(), ' ') + "\r" + notice +
                               "\r" + second + "\r" + std::string(second.size(), ' ') + "\r" +
                               summary);
}

}  // namespace
