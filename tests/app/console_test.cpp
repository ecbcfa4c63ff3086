#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>

#include "app/console_runner.h"
#include "app/replace_question.h"
#include "base/utf8.h"
#include "temp_folder.h"

namespace {

TEST(ReplaceQuestionTest, Answers) {
  const struct {
    ReplaceAnswer replace;
    bool interactive;
    std::string typed;
    bool expected;
    bool asked;
  } cases[] = {
      {ReplaceAnswer::kYes, false, "", true, false},
      {ReplaceAnswer::kNo, true, "y\n", false, false},
      {ReplaceAnswer::kAsk, true, "y\n", true, true},
      {ReplaceAnswer::kAsk, true, "yes\n", true, true},
      {ReplaceAnswer::kAsk, true, "n\n", false, true},
      {ReplaceAnswer::kAsk, true, "\n", false, true},
      {ReplaceAnswer::kAsk, true, "", false, true},  // end of input
      {ReplaceAnswer::kAsk, false, "y\n", false, false},  // no terminal: not read
  };
  for (const auto& c : cases) {
    std::istringstream input(c.typed);
    std::ostringstream prompt;
    CReplaceQuestion question(c.replace, input, prompt, c.interactive);
    int hooks = 0;
    question.SetBeforeAsking([&hooks] { ++hooks; });
    EXPECT_EQ(question.MayReplace(u"/o/a.pdf"), c.expected) << c.typed;
    EXPECT_EQ(hooks, c.asked ? 1 : 0) << c.typed;
    if (c.asked) {
      EXPECT_EQ(prompt.str().rfind("/o/a.pdf: The destination already has a file with same "
                                   "name. Do you want to replace the file in the destination? "
                                   "[y/N] ",
                                   0),
                0u)
          << prompt.str();
    } else {
      EXPECT_EQ(prompt.str(), "");
      EXPECT_EQ(input.tellg(), 0) << "nothing read without asking";
    }
  }
}

class ConsoleRunnerTest : public ::testing::Test {
 protected:
  int Run(const CommandLine& line, const std::string& typed = "", bool interactive = false,
          bool progressTerminal = false) {
    input_.clear();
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

TEST_F(ConsoleRunnerTest, OneFileFailuresGoToThePromptStream) {
  folder_.WriteFile("in.pdf", "%PDF-1.4\n");
  CommandLine line;
  line.action = CommandLine::Action::kConvertOne;
  line.source = Native("missing.pdf");
  line.target = Native("out.pdf");
  EXPECT_EQ(Run(line), kExitNotConverted);
  EXPECT_EQ(output_.str(), "");
  EXPECT_EQ(prompt_.str(), Native("missing.pdf") + ": no such file (kSourceMissing)\n");

  line.json = true;
  line.source = Native("in.pdf");
  EXPECT_EQ(Run(line), kExitNotConverted);
  EXPECT_EQ(output_.str(),
            "{\"schema\":1,\"source\":\"" + Native("in.pdf") +
                "\",\"code\":4,\"name\":\"kOtherSecurity\",\"message\":\"The original file is "
                "protected by other security method. It cannot be converted to PDF format. "
                "Please remove the security protection before trying again.\",\"detail\":"
                "\"damaged PDF file\",\"removed\":[]}\n");
  EXPECT_EQ(prompt_.str(), "");

  // An existing target with no terminal to ask is kept.
  folder_.WriteFile("out.pdf", "old");
  line.json = false;
  EXPECT_EQ(Run(line, "y\n", true), kExitNotConverted);
  EXPECT_NE(prompt_.str().find("Do you want to replace the file in the destination? [y/N] "),
            std::string::npos);
  EXPECT_NE(prompt_.str().find("damaged PDF file (kOtherSecurity)"), std::string::npos)
      << "answered yes on the terminal, then refused";
  EXPECT_EQ(Run(line), kExitNotConverted);
  EXPECT_EQ(prompt_.str(),
            Native("in.pdf") + ": the target exists and was kept (kCancelled)\n");

  line.replace = ReplaceAnswer::kYes;
  line.target = Native("out.txt");
  folder_.WriteFile("out.txt", "old");
  EXPECT_EQ(Run(line), kExitNotConverted);
  EXPECT_EQ(prompt_.str(), Native("in.pdf") +
                               ": the target's name does not end in .pdf (kBadTargetPath)\n");
}

TEST_F(ConsoleRunnerTest, OutDirShowsProgressOnlyOnATerminal) {
  std::filesystem::create_directory(folder_.path() / "out");
  folder_.WriteFile("a.pdf", "%PDF-1.4\n");
  folder_.WriteFile("out/a_converted.pdf", "old");
  CommandLine line;
  line.action = CommandLine::Action::kConvertToFolder;
  line.outDir = Native("out");
  line.files = {Native("a.pdf"), Native("gone.pdf")};
  const std::string kept = Native("a.pdf") + ": the target exists and was kept (kCancelled)\n";
  const std::string gone = Native("gone.pdf") + ": no such file (kSourceMissing)\n";
  const std::string summary =
      "2 files: 0 converted, 2 refused (kSourceMissing 1, kCancelled 1)\n";

  EXPECT_EQ(Run(line), kExitNotConverted);
  EXPECT_EQ(prompt_.str(), kept + gone + summary);

  // The line is cleared before the question, after each file and before the summary.
  EXPECT_EQ(Run(line, "n\n", true, true), kExitNotConverted);
  const std::string first = "0 of 2 done: a.pdf";
  const std::string second = "1 of 2 done: gone.pdf";
  const std::string clearFirst = "\r" + std::string(first.size(), ' ') + "\r";
  EXPECT_EQ(prompt_.str(), "\r" + first + clearFirst + Native("out/a_converted.pdf") +
                               ": The destination already has a file with same name. Do you "
                               "want to replace the file in the destination? [y/N] " +
                               kept + "\r" + second + "\r" + std::string(second.size(), ' ') +
                               "\r" + gone + summary);

  line.quiet = true;
  EXPECT_EQ(Run(line), kExitNotConverted);
  EXPECT_EQ(prompt_.str(), kept + gone) << "quiet: no summary";
}

}  // namespace
