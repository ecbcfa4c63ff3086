#ifndef TESTS_APP_PROCESS_OUTCOME_H_
#define TESTS_APP_PROCESS_OUTCOME_H_

// Runs the program in a child process with exactly the environment given, for the tests of how
// it starts.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/app/temp_folder.h"

namespace process_outcome {

struct Outcome {
  int status = -1;  // the exit status, or -1 for a process ended by a signal
  std::string output;
  std::string errors;
};

inline std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream contents;
  contents << file.rdbuf();
  return contents.str();
}

// Runs program with args and exactly the environment given, input from /dev/null.
inline Outcome RunWithEnvironment(const TempFolder& folder, std::string program,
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
inline std::vector<std::string> BaseEnvironment() {
  std::vector<std::string> environment = {"HOME=/nonexistent", "PATH=/usr/bin:/bin"};
  for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS"}) {
    if (const char* value = std::getenv(name))
      environment.push_back(std::string(name) + "=" + value);
  }
  return environment;
}

inline void ExpectOneLinePointingToHelp(const Outcome& outcome, const std::string& what) {
  EXPECT_EQ(outcome.status, 2) << outcome.errors;
  EXPECT_EQ(outcome.output, "");
  ASSERT_FALSE(outcome.errors.empty());
  EXPECT_EQ(outcome.errors.find('\n'), outcome.errors.size() - 1) << outcome.errors;
  EXPECT_EQ(outcome.errors.rfind("orbl2pdf: ", 0), 0u) << outcome.errors;
  EXPECT_NE(outcome.errors.find(what), std::string::npos) << outcome.errors;
  EXPECT_NE(outcome.errors.find("orbl2pdf --help"), std::string::npos) << outcome.errors;
}

}  // namespace process_outcome

#endif  // TESTS_APP_PROCESS_OUTCOME_H_
