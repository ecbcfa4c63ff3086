#include "app/command_line.h"


namespace {

constexpr std::string_view kUsage =
    "Usage: orbl2pdf [OPTIONS] SOURCE TARGET\n"
    "       orbl2pdf [OPTIONS] --out-dir DIR [--mkdir] [-r] FILE...\n"
    "       orbl2pdf --check [--json] FILE...\n"
    "       orbl2pdf [--help|--version]\n"
    "\n"
    "Turns an Orbilink document into an ordinary PDF file. Without arguments the dialog opens;\n"
    "with one FILE alone it opens with FILE as the source.\n"
    "\n"
    "  --yes            replace an existing target without asking\n"
    "  --no             never replace an existing target\n"
    "  --json           print one JSON line per file: {\"schema\":1,\"source\":...,\n"
    "                   \"target\":...,\"code\":N,\"name\":\"kName\",\"message\":...,\n"
    "                   \"detail\":...,\"removed\":[...]}\n"
    "  -q, --quiet      print only the files not converted, and no summary\n"
    "  -v, --verbose    also name the places the identity was removed from\n"
    "  --object-streams write object streams and a cross-reference stream (smaller files)\n"
    "  --out-dir DIR    convert each FILE to DIR/<name>_converted.pdf; names that would\n"
    "                   meet get -2, -3, ... (<name>_converted-2.pdf)\n"
    "  --mkdir          create DIR when it does not exist (else: usage error)\n"
    "  -r, --recursive  search folders among the FILEs for PDF files (by content) and\n"
    "                   mirror their tree under DIR\n"
    "  --check          only tell, for each FILE, whether it carries an Orbilink identity\n"
    "                   and where (encryption dictionary, catalog, XMP); writes nothing.\n"
    "                   With --json: {\"schema\":1,\"file\":...,\"orbilink\":true,\n"
    "                   \"places\":[...],\"docId\":...}, or code/name/message/detail when\n"
    "                   the file is refused\n"
    "  --help           show this text\n"
    "  --version        show the version\n"
    "  --               end of options: what follows are paths\n"
    "\n"
    "Without --yes or --no the replace question is asked on the terminal, and answered\n"
    "no when there is none. In text form converted files are listed on standard output,\n"
    "the others on standard error. Exit status: 0 when every file was converted\n"
    "(--check: read), 1 otherwise, 2 for a usage error.\n";

ParsedCommandLine Invalid(std::string error) {
  ParsedCommandLine parsed;
  parsed.error = std::move(error);
  return parsed;
}

bool IsOption(std::string_view arg) { return arg.size() > 1 && arg.front() == '-'; }

}  // namespace

ParsedCommandLine ParseCommandLine(std::span<const std::string_view> args) {
  ParsedCommandLine parsed;
  CommandLine& line = parsed.commandLine;
  std::vector<std::string_view> operands;
  bool hasOutDir = false;
  bool check = false;
  bool optionsEnded = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    if (optionsEnded || !IsOption(arg)) {
      operands.push_back(arg);
    } else if (arg == "--") {
      optionsEnded = true;
    } else if (arg == "--help" || arg == "-h") {
      line.action = CommandLine::Action::kHelp;
      parsed.valid = true;
      return parsed;
    } else if (arg == "--version") {
      line.action = CommandLine::Action::kVersion;
      parsed.valid = true;
      return parsed;
    } else if (arg == "--yes" || arg == "--no") {
      const ReplaceAnswer answer = arg == "--yes" ? ReplaceAnswer::kYes : ReplaceAnswer::kNo;
      if (line.replace != ReplaceAnswer::kAsk && line.replace != answer) {
        return Invalid("--yes and --no exclude each other");
      }
      line.replace = answer;
    } else if (arg == "--json") {
      line.json = true;
    } else if (arg == "-q" || arg == "--quiet") {
      line.quiet = true;
    } else if (arg == "-v" || arg == "--verbose") {
      line.verbose = true;
    } else if (arg == "-r" || arg == "--recursive") {
      line.recursive = true;
    } else if (arg == "--mkdir") {
      line.makeOutDir = true;
    } else if (arg == "--object-streams") {
      line.objectStreams = true;
    } else if (arg == "--check") {
      check = true;
    } else if (arg == "--out-dir" || arg.starts_with("--out-dir=")) {
      if (hasOutDir) return Invalid("--out-dir is given twice");
      std::string_view dir;
      if (arg == "--out-dir") {
        if (i + 1 == args.size()) return Invalid("--out-dir needs a folder");
        dir = args[++i];
      } else {
        dir = arg.substr(std::string_view("--out-dir=").size());
      }
      if (dir.empty()) return Invalid("--out-dir needs a folder");
      line.outDir = dir;
      hasOutDir = true;
    } else {
      return Invalid("unknown option " + std::string(arg));
    }
  }
  for (const std::string_view operand : operands) {
    // An empty path would be made absolute into the current folder.
    if (operand.empty()) return Invalid("a path is empty");
  }
  if (line.quiet && line.verbose) return Invalid("--quiet and --verbose exclude each other");
  if (!hasOutDir && (line.recursive || line.makeOutDir)) {
    return Invalid("--recursive and --mkdir need --out-dir");
  }
  if (check) {
    if (hasOutDir || line.replace != ReplaceAnswer::kAsk || line.quiet || line.verbose ||
        line.objectStreams) {
      return Invalid("--check takes no --out-dir, --yes, --no, --quiet, --verbose or "
                     "--object-streams");
    }
    if (operands.empty()) return Invalid("--check needs at least one FILE");
    line.action = CommandLine::Action::kCheck;
    line.files.assign(operands.begin(), operands.end());
  } else if (hasOutDir) {
    if (operands.empty()) return Invalid("--out-dir needs at least one FILE");
    line.action = CommandLine::Action::kConvertToFolder;
    line.files.assign(operands.begin(), operands.end());
  } else if (operands.size() == 2) {
    line.action = CommandLine::Action::kConvertOne;
    line.source = operands[0];
    line.target = operands[1];
  } else if (operands.empty() && args.empty()) {
    line.action = CommandLine::Action::kDialog;
  } else if (operands.size() == 1 && args.size() == 1) {
    // A desktop launcher opens the dialog on the file it was given.
    line.action = CommandLine::Action::kDialog;
    line.source = operands[0];
  } else {
    return Invalid("expected SOURCE and TARGET");
  }
  parsed.valid = true;
  return parsed;
}

std::string_view UsageText() { return kUsage; }

std::string VersionText() { return std::string("orbl2pdf ") + ORBL_APP_VERSION + "\n"; }
