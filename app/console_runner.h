#ifndef APP_CONSOLE_RUNNER_H_
#define APP_CONSOLE_RUNNER_H_

#include <istream>
#include <ostream>

#include "app/command_line.h"

struct ConsoleStreams {
  std::istream& input;
  std::ostream& output;
  std::ostream& prompt;
  // The input is a terminal on which the replace question may be asked.
  bool interactive;
  // The prompt stream is a terminal: a run over many files shows its progress there.
  bool progressTerminal;
};

// Exit status of a conversion run from the command line.
inline constexpr int kExitConverted = 0;
inline constexpr int kExitNotConverted = 1;
inline constexpr int kExitUsage = 2;

// Runs the conversions of a kConvertOne or kConvertToFolder command line (ConvertFile), one
// result line per file: JSON lines on the output, text lines there for converted files and on
// the prompt stream for the others. Answers the exit status. A run into a folder ends with a
// summary line on the prompt stream; a missing output folder is a usage error.
int RunConsoleConversion(const CommandLine& commandLine, const ConsoleStreams& streams);

#endif  // APP_CONSOLE_RUNNER_H_
