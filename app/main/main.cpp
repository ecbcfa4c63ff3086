#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "app/command_line.h"
#include "app/console_runner.h"
#include "app/identity_check.h"
#include "app/main/dialog_front_end.h"
#include "base/utf8.h"

namespace {

// The dialog checks that the target's folder exists, so a file given relative to the current
// folder (from a terminal) is made absolute; a launcher gives absolute paths already. As on the
// command line, "." components are dropped and ".." stays, since a symbolic link before it
// decides where it leads.
std::u16string DialogSource(const std::string& path) {
  if (path.empty()) return {};
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(path, error);
  if (error) return QZ_NativeToWide(path);
  std::filesystem::path cleaned;
  for (const std::filesystem::path& part : absolute) {
    if (part != ".") cleaned /= part;
  }
  return QZ_NativeToWide(cleaned.native());
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  const ParsedCommandLine parsed = ParseCommandLine(args);
  if (!parsed.valid) {
    std::cerr << "orbl2pdf: " << parsed.error << "\n\n" << UsageText();
    return kExitUsage;
  }
  const CommandLine& commandLine = parsed.commandLine;
  switch (commandLine.action) {
    case CommandLine::Action::kDialog:
      return RunDialogApplication(DialogSource(commandLine.source));
    case CommandLine::Action::kHelp:
      std::cout << UsageText();
      return 0;
    case CommandLine::Action::kVersion:
      std::cout << VersionText();
      return 0;
    case CommandLine::Action::kCheck:
      return RunIdentityCheck(commandLine.files, commandLine.json, std::cout, std::cerr,
                              ::isatty(STDERR_FILENO) == 1);
    case CommandLine::Action::kConvertOne:
    case CommandLine::Action::kConvertToFolder:
      break;
  }
  const ConsoleStreams streams{std::cin, std::cout, std::cerr, ::isatty(STDIN_FILENO) == 1,
                               ::isatty(STDERR_FILENO) == 1};
  return RunConsoleConversion(commandLine, streams);
}
