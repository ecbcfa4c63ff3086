#include "app/command_line.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Lets a braced list stand for the arguments. The views point to string literals, which outlive
// the call.
ParsedCommandLine Parse(std::vector<std::string_view> args) { return ParseCommandLine(args); }

using Action = CommandLine::Action;

TEST(CommandLineTest, Actions) {
  EXPECT_EQ(Parse({}).commandLine.action, Action::kDialog);
  EXPECT_EQ(Parse({}).commandLine.source, "");
  // One FILE alone, as a desktop launcher passes it: the dialog opens on it.
  const ParsedCommandLine launched = Parse({"report.pdf"});
  ASSERT_TRUE(launched.valid);
  EXPECT_EQ(launched.commandLine.action, Action::kDialog);
  EXPECT_EQ(launched.commandLine.source, "report.pdf");
  EXPECT_EQ(Parse({"--help"}).commandLine.action, Action::kHelp);
  EXPECT_EQ(Parse({"a", "--help", "--bogus"}).commandLine.action, Action::kHelp);
  EXPECT_EQ(Parse({"-h"}).commandLine.action, Action::kHelp);
  EXPECT_EQ(Parse({"--version"}).commandLine.action, Action::kVersion);
  EXPECT_EQ(VersionText().rfind("orbl2pdf ", 0), 0u);

  const ParsedCommandLine one = Parse({"--json", "in.pdf", "--yes", "out.pdf"});
  ASSERT_TRUE(one.valid);
  EXPECT_EQ(one.commandLine.action, Action::kConvertOne);
  EXPECT_TRUE(one.commandLine.json);
  EXPECT_EQ(one.commandLine.replace, ReplaceAnswer::kYes);
  EXPECT_EQ(one.commandLine.source, "in.pdf");
  EXPECT_EQ(one.commandLine.target, "out.pdf");

  const ParsedCommandLine folder = Parse({"--no", "--out-dir", "out", "a.pdf", "b.pdf"});
  ASSERT_TRUE(folder.valid);
  EXPECT_EQ(folder.commandLine.action, Action::kConvertToFolder);
  EXPECT_EQ(folder.commandLine.replace, ReplaceAnswer::kNo);
  EXPECT_FALSE(folder.commandLine.json);
  EXPECT_EQ(folder.commandLine.outDir, "out");
  EXPECT_EQ(folder.commandLine.files, (std::vector<std::string>{"a.pdf", "b.pdf"}));

  const ParsedCommandLine flags =
      Parse({"-r", "--mkdir", "-q", "--object-streams", "--out-dir=o", "x"});
  ASSERT_TRUE(flags.valid);
  EXPECT_EQ(flags.commandLine.outDir, "o");
  EXPECT_TRUE(flags.commandLine.recursive);
  EXPECT_TRUE(flags.commandLine.makeOutDir);
  EXPECT_TRUE(flags.commandLine.quiet);
  EXPECT_FALSE(flags.commandLine.verbose);
  EXPECT_TRUE(flags.commandLine.objectStreams);
  const ParsedCommandLine verbose = Parse({"--verbose", "--recursive", "--out-dir", "o", "x"});
  EXPECT_TRUE(verbose.commandLine.verbose);
  EXPECT_TRUE(verbose.commandLine.recursive);
  EXPECT_TRUE(Parse({"-v", "--object-streams", "a", "b"}).valid);
  EXPECT_EQ(Parse({"--yes", "--yes", "a", "b"}).commandLine.replace, ReplaceAnswer::kYes);
  EXPECT_EQ(Parse({"a", "b"}).commandLine.replace, ReplaceAnswer::kAsk);

  const ParsedCommandLine check = Parse({"a.pdf", "--check", "--json", "b.pdf"});
  ASSERT_TRUE(check.valid);
  EXPECT_EQ(check.commandLine.action, Action::kCheck);
  EXPECT_TRUE(check.commandLine.json);
  EXPECT_EQ(check.commandLine.files, (std::vector<std::string>{"a.pdf", "b.pdf"}));

  // After "--" everything is a path, also what looks like an option; "-" is a path.
  const ParsedCommandLine dashes = Parse({"--", "--yes", "-"});
  ASSERT_TRUE(dashes.valid);
  EXPECT_EQ(dashes.commandLine.source, "--yes");
  EXPECT_EQ(dashes.commandLine.target, "-");
  EXPECT_EQ(dashes.commandLine.replace, ReplaceAnswer::kAsk);
}

TEST(CommandLineTest, UsageErrors) {
  const std::vector<std::vector<std::string_view>> cases = {
      {"--json", "in.pdf"},
      {"--", "in.pdf"},
      {""},
      {"a", "b", "c"},
      {"--json"},
      {"--yes"},
      {"--yes", "--no", "a", "b"},
      {"--no", "--yes", "a", "b"},
      {"--bogus", "a", "b"},
      {"-y", "a", "b"},
      {"--out-dir"},
      {"--out-dir", "dir"},
      {"--out-dir="},
      {"--out-dir", "", "a"},
      {"--out-dir", "d", "--out-dir", "e", "a"},
      {"", "out.pdf"},
      {"in.pdf", ""},
      {"--out-dir", "d", "a", ""},
      {"--check"},
      {"--check", "--json"},
      {"--check", "--out-dir", "d", "a"},
      {"--check", "--yes", "a"},
      {"--check", "a", ""},
      {"-q", "-v", "a", "b"},
      {"-r", "a", "b"},
      {"--mkdir", "a", "b"},
      {"--check", "-r", "a"},
      {"--check", "-q", "a"},
      {"--check", "--object-streams", "a"},
  };
  for (const auto& args : cases) {
    const ParsedCommandLine parsed = Parse(args);
    EXPECT_FALSE(parsed.valid) << ::testing::PrintToString(args);
    EXPECT_FALSE(parsed.error.empty());
  }
  EXPECT_NE(UsageText().find("--out-dir DIR [--mkdir] [-r] FILE..."), std::string_view::npos);
  EXPECT_NE(UsageText().find("--check [--json] FILE..."), std::string_view::npos);
}

}  // namespace
