#include <unistd.h>

#include <iostream>
#include <string_view>
#include <vector>

#include "app/command_line.h"
#include "app/console_runner.h"
#include "app/identity_check.h"
#include "app/qt/qt_front_end.h"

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
      return RunDialogApplication(argc, argv);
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
