// Starting the dialog where it cannot show: one line that points to the command line, status 2,
// never a crash.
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

struct Outcome {
  int status = -1;  // the exit status, or -1 for a process ended by a signal
  std::string output;
  std::string errors;
};

std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream contents;
  contents << file.rdbuf();
  return contents.str();
}

// Runs program with args and exactly the environment given, input from /dev/null.
Outcome RunWithEnvironment(const TempFolder& folder, std::string program,
                           std::vector<std::string> args, std::vector<std::string> environment) {
  const std::filesystem::path out = folder.path() / ".stdout";
  const std::filesystem::path err = folder.path() / ".stderr";
  std::vector<char*> argv{program.data()};
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (std::string& variable : environment) envp.push_back(variable.data());
  envp.push_back(nullptr);
  const pid_t child = ::fork();
  if (child == 0) {
    const int inFd = ::open("/dev/null", O_RDONLY);
    const int outFd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int errFd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (inFd < 0 || outFd < 0 || errFd < 0 || ::chdir(folder.path().c_str()) != 0 ||
        ::dup2(inFd, 0) < 0 || ::dup2(outFd, 1) < 0 || ::dup2(errFd, 2) < 0) {
      ::_exit(127);
    }
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(127);
  }
  Outcome outcome;
  int status = 0;
  if (child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status)) {
    outcome.status = WEXITSTATUS(status);
  }
  outcome.output = ReadAll(out);
  outcome.errors = ReadAll(err);
  return outcome;
}

// The sanitizers' settings pass through, so that a leak still fails the run.
std::vector<std::string> BaseEnvironment() {
  std::vector<std::string> environment = {"HOME=/nonexistent", "PATH=/usr/bin:/bin"};
  for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS"}) {
    if (const char* value = std::getenv(name))
      environment.push_back(std::string(name) + "=" + value);
  }
  return environment;
}

void ExpectOneLinePointingToHelp(const Outcome& outcome, const std::string& what) {
  EXPECT_EQ(outcome.status, 2) << outcome.errors;
  EXPECT_EQ(outcome.output, "");
  ASSERT_FALSE(outcome.errors.empty());
  EXPECT_EQ(outcome.errors.find('\n'), outcome.errors.size() - 1) << outcome.errors;
  EXPECT_EQ(outcome.errors.rfind("orbl2pdf: ", 0), 0u) << outcome.errors;
  EXPECT_NE(outcome.errors.find(what), std::string::npos) << outcome.errors;
  EXPECT_NE(outcome.errors.find("orbl2pdf --help"), std::string::npos) << outcome.errors;
}

TEST(DialogStartProcessTest, WithoutADisplayOneLineSaysSo) {
  if (!ORBL_GUI) GTEST_SKIP() << "built without the dialog";
  TempFolder folder;
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{}, std::vector<std::string>{"report.pdf"}}) {
    std::vector<std::string> environment = BaseEnvironment();
    environment.push_back("DISPLAY=");
    ExpectOneLinePointingToHelp(RunWithEnvironment(folder, ORBL2PDF_PATH, args, environment),
                                "no display");
  }
}

// A display is named but nothing answers there: Qt's platform cannot start.
TEST(DialogStartProcessTest, ADisplayThatDoesNotAnswerIsOneLineToo) {
  if (!ORBL_GUI) GTEST_SKIP() << "built without the dialog";
  TempFolder folder;
  std::vector<std::string> environment = BaseEnvironment();
  environment.push_back("DISPLAY=:9999");
  environment.push_back("QT_QPA_PLATFORM=xcb");
  ExpectOneLinePointingToHelp(RunWithEnvironment(folder, ORBL2PDF_PATH, {}, environment),
                              "display");
}

TEST(DialogStartProcessTest, BuildWithoutTheDialogSaysSoAndStillConverts) {
  TempFolder folder;
  std::vector<std::string> environment = BaseEnvironment();
  environment.push_back("DISPLAY=:0");
  ExpectOneLinePointingToHelp(RunWithEnvironment(folder, ORBL2PDF_NOGUI_PATH, {}, environment),
                              "no dialog");
  ExpectOneLinePointingToHelp(
      RunWithEnvironment(folder, ORBL2PDF_NOGUI_PATH, {"report.pdf"}, environment), "no dialog");

  const Outcome version =
      RunWithEnvironment(folder, ORBL2PDF_NOGUI_PATH, {"--version"}, environment);
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.output.rfind("orbl2pdf ", 0), 0u);
  const Outcome missing = RunWithEnvironment(folder, ORBL2PDF_NOGUI_PATH,
                                             {"--yes", "gone.pdf", "out.pdf"}, environment);
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.errors.find("gone.pdf: no such file (kSourceMissing)"), std::string::npos);
}

}  // namespace
