#ifndef APP_COMMAND_LINE_H_
#define APP_COMMAND_LINE_H_

#include <span>
#include <string>
#include <string_view>
#include <vector>

// How the question about replacing an existing target is answered.
enum class ReplaceAnswer { kAsk, kYes, kNo };

struct CommandLine {
  enum class Action { kDialog, kHelp, kVersion, kConvertOne, kConvertToFolder, kCheck };

  Action action = Action::kDialog;
  ReplaceAnswer replace = ReplaceAnswer::kAsk;
  bool json = false;
  // Conversions: print only the lines of files not converted (and no summary).
  bool quiet = false;
  // Conversions: text lines also name the places the identity was removed from.
  bool verbose = false;
  // kConvertToFolder: folders among the files are searched for PDF files, their tree mirrored.
  bool recursive = false;
  // kConvertToFolder: a missing outDir is created (with its parents).
  bool makeOutDir = false;
  // Conversions: object streams and a cross-reference stream instead of the classic table.
  bool objectStreams = false;
  // kConvertOne: source and target. kConvertToFolder: outDir and files. kCheck: files.
  // kDialog: source when one FILE alone was given. Paths as given.
  std::string source;
  std::string target;
  std::string outDir;
  std::vector<std::string> files;
};

// A parsed command line, or the reason it is not a valid one.
struct ParsedCommandLine {
  bool valid = false;
  CommandLine commandLine;
  std::string error;
};

// args are the arguments after the program name. No arguments opens the dialog.
ParsedCommandLine ParseCommandLine(std::span<const std::string_view> args);

std::string_view UsageText();
std::string VersionText();

#endif  // APP_COMMAND_LINE_H_
