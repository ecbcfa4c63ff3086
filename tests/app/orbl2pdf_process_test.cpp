// Runs the built program as users do, in a temporary current folder.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "temp_folder.h"

namespace {

struct ProcessResult {
  int status = -1;
  std::string output;
  std::string errors;
};

std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream contents;
  contents << file.rdbuf();
  return contents.str();
}

// Runs orbl2pdf with args in folder, standard input from /dev/null (no terminal).
ProcessResult RunProgram(const TempFolder& folder, std::vector<std::string> args) {
  const std::filesystem::path out = folder.path() / ".stdout";
  const std::filesystem::path err = folder.path() / ".stderr";
  std::vector<char*> argv;
  std::string program = ORBL2PDF_PATH;
  argv.push_back(program.data());
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  const pid_t child = ::fork();
  if (child == 0) {
    const int inFd = ::open("/dev/null", O_RDONLY);
    const int outFd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int errFd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (inFd < 0 || outFd < 0 || errFd < 0 || ::chdir(folder.path().c_str()) != 0 ||
        ::dup2(inFd, 0) < 0 || ::dup2(outFd, 1) < 0 || ::dup2(errFd, 2) < 0) {
      ::_exit(127);
    }
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ProcessResult result;
  int status = 0;
  if (child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status)) {
    result.status = WEXITSTATUS(status);
  }
  result.output = ReadAll(out);
  result.errors = ReadAll(err);
  return result;
}

TEST(Orbl2pdfProcessTest, UsageHelpAndVersion) {
  TempFolder folder;
  const ProcessResult usage = RunProgram(folder, {"--json", "only-one.pdf"});
  EXPECT_EQ(usage.status, 2);
  EXPECT_EQ(usage.output, "");
  EXPECT_NE(usage.errors.find("Usage: orbl2pdf"), std::string::npos) << usage.errors;

  EXPECT_EQ(RunProgram(folder, {"--yes", "--no", "a.pdf", "b.pdf"}).status, 2);

  const ProcessResult help = RunProgram(folder, {"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.output.find("Usage: orbl2pdf"), std::string::npos);

  const ProcessResult version = RunProgram(folder, {"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.output.rfind("orbl2pdf ", 0), 0u);
}

TEST(Orbl2pdfProcessTest, RelativePathsNameTheCurrentFolder) {
  TempFolder folder;
  std::ofstream(folder.path() / "in.pdf") << "%PDF-1.4\n";

  // A bare out.pdf is in the current folder, so it passes the folder check.
  const ProcessResult fresh = RunProgram(folder, {"--json", "in.pdf", "out.pdf"});
  EXPECT_EQ(fresh.status, 1);
  EXPECT_EQ(fresh.output.rfind("{\"code\":4,\"name\":\"kOtherSecurity\",", 0), 0u) << fresh.output;
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "out.pdf"));

  // Without a terminal the replace question is answered Cancel.
  std::ofstream(folder.path() / "out.pdf") << "old";
  const ProcessResult kept = RunProgram(folder, {"--json", "in.pdf", "out.pdf"});
  EXPECT_EQ(kept.status, 1);
  EXPECT_EQ(kept.output, "{\"code\":9,\"name\":\"kCancelled\",\"message\":\"\"}\n");
  EXPECT_EQ(ReadAll(folder.path() / "out.pdf"), "old");

  const ProcessResult refused = RunProgram(folder, {"--yes", "in.pdf", "in.pdf"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.output,
            "Please confirm the path of PDF file for conversion before trying again.\n");
  EXPECT_EQ(ReadAll(folder.path() / "in.pdf"), "%PDF-1.4\n");
}

TEST(Orbl2pdfProcessTest, OutDirWritesOneLinePerFile) {
  TempFolder folder;
  std::filesystem::create_directory(folder.path() / "out");
  const ProcessResult run = RunProgram(folder, {"--out-dir", "out", "a.pdf", "sub/b.pdf"});
  EXPECT_EQ(run.status, 1);
  const std::string base = folder.path().string();
  EXPECT_EQ(run.output,
            base + "/a.pdf -> " + base + "/out/a_converted.pdf: Cannot find the original file. "
                   "Please confirm the file path before trying again.\n" +
            base + "/sub/b.pdf -> " + base + "/out/b_converted.pdf: Cannot find the original "
                   "file. Please confirm the file path before trying again.\n");
  // Standard error is not a terminal here: the summary only, no progress line.
  EXPECT_EQ(run.errors, "2 files: 0 converted, 2 refused (kSourceMissing 2)\n");
}

}  // namespace
