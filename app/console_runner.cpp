#include "app/console_runner.h"

#include <exception>
#include <filesystem>
#include <new>
#include <string>
#include <system_error>
#include <vector>

#include "app/batch_progress.h"
#include "app/batch_sources.h"
#include "app/conversion.h"
#include "app/failure_detail.h"
#include "app/path_tests.h"
#include "app/replace_question.h"
#include "app/result_line.h"
#include "app/target_names.h"
#include "app/target_namer.h"
#include "base/utf8.h"

namespace {

// A relative path names a place in the current folder. "." components are dropped so that the
// paths printed stay readable; ".." stays, since a symbolic link before it decides where it
// leads. When the current folder cannot be found the path stays as given and the checks
// refuse it.
std::u16string AbsolutePath(const std::string& path) {
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(path, error);
  if (error) return QZ_NativeToWide(path);
  std::filesystem::path cleaned;
  for (const std::filesystem::path& part : absolute) {
    if (part != "." && !part.empty()) cleaned /= part;
  }
  return QZ_NativeToWide(cleaned.native());
}

// Writes the result lines of a run: JSON lines all on the output; text lines of converted
// files there and of the others on the prompt stream, as failures go.
class CResultReporter {
 public:
  CResultReporter(const CommandLine& line, const ConsoleStreams& streams)
      : line_(line), streams_(streams) {}

  void Report(const ReportedConversion& conversion) {
    const bool converted = conversion.outcome.result == kConverted;
    if (line_.quiet && converted) return;
    std::ostream& stream = line_.json || converted ? streams_.output : streams_.prompt;
    stream << (line_.json ? ConversionJsonLine(conversion)
                          : ConversionTextLine(conversion, line_.verbose))
           << '\n';
    stream.flush();
  }

 private:
  const CommandLine& line_;
  const ConsoleStreams& streams_;
};

ConversionOptions OptionsOf(const CommandLine& line) {
  ConversionOptions options;
  options.objectStreams = line.objectStreams;
  return options;
}

int RunOne(const CommandLine& line, const ConsoleStreams& streams) {
  CReplaceQuestion question(line.replace, streams.input, streams.prompt, streams.interactive);
  const std::u16string source = AbsolutePath(line.source);
  const std::u16string target = AbsolutePath(line.target);
  const ConversionOutcome outcome = ConvertFile(
      source, target, [&] { return question.MayReplace(target); }, OptionsOf(line));
  CResultReporter(line, streams).Report({source, target, outcome});
  return outcome.result == kConverted ? kExitConverted : kExitNotConverted;
}

// The output folder is there, or made when --mkdir asks for it; else the one usage error of
// the run, before any file is looked at.
bool PrepareOutDir(const CommandLine& line, std::u16string_view folder, std::ostream& prompt) {
  const std::string shown = QZ_WideToNative(folder);
  if (IsFolder(folder)) return true;
  if (PathExists(folder)) {
    prompt << "orbl2pdf: --out-dir " << shown << ": not a folder\n";
    return false;
  }
  if (!line.makeOutDir) {
    prompt << "orbl2pdf: --out-dir " << shown
           << ": no such folder (--mkdir creates it)\n";
    return false;
  }
  std::error_code error;
  std::filesystem::create_directories(shown, error);
  if (error || !IsFolder(folder)) {
    prompt << "orbl2pdf: --out-dir " << shown << ": cannot be created: "
           << ErrorDetail(error ? error.value() : ENOTDIR) << '\n';
    return false;
  }
  return true;
}

// Folders of the mirrored tree, made as their first target needs them; those still empty at
// the end of the run (every file in them refused) are removed again.
class CMirrorFolders {
 public:
  ~CMirrorFolders() {
    for (auto made = made_.rbegin(); made != made_.rend(); ++made) {
      std::error_code ignored;
      std::filesystem::remove(*made, ignored);  // only when empty
    }
  }
  // 0, or why the folder cannot be made.
  int Make(std::u16string_view folder) {
    if (IsFolder(folder)) return 0;
    const std::filesystem::path path(QZ_WideToNative(folder));
    std::vector<std::filesystem::path> missing;
    for (std::filesystem::path part = path; !part.empty() && !std::filesystem::exists(part);
         part = part.parent_path()) {
      missing.push_back(part);
    }
    std::error_code error;
    std::filesystem::create_directories(path, error);
    if (error) return error.value();
    made_.insert(made_.end(), missing.rbegin(), missing.rend());
    return 0;
  }

 private:
  std::vector<std::filesystem::path> made_;
};

int RunToFolder(const CommandLine& line, const ConsoleStreams& streams) {
  const std::u16string folder = AbsolutePath(line.outDir);
  if (!PrepareOutDir(line, folder, streams.prompt)) return kExitUsage;
  std::vector<std::u16string> paths;
  for (const std::string& file : line.files) paths.push_back(AbsolutePath(file));
  const std::vector<BatchSource> sources = CollectBatchSources(paths, folder, line.recursive);

  CTargetNamer namer;
  for (const BatchSource& source : sources) {
    if (const auto key = KeyOfPath(source.source)) namer.Protect(*key);
  }
  CMirrorFolders mirror;
  CReplaceQuestion question(line.replace, streams.input, streams.prompt, streams.interactive);
  CBatchProgress progress(streams.prompt, streams.progressTerminal, sources.size());
  question.SetBeforeAsking([&progress] { progress.Clear(); });
  CResultReporter reporter(line, streams);
  CBatchTally tally;
  for (size_t i = 0; i < sources.size(); ++i) {
    const BatchSource& source = sources[i];
    progress.Show(i, QZ_WideToNative(source.source));
    ConversionOutcome outcome;
    std::u16string target;
    if (source.listError != 0) {
      outcome.result = kOtherSecurity;
      outcome.detail = ErrorDetail(source.listError);
    } else if (const int error = mirror.Make(source.targetFolder)) {
      outcome.result = kBadTargetPath;
      outcome.detail = ErrorDetail(error);
    } else {
      target = namer.Take(source.targetFolder, ProposeTargetName(source.source));
      outcome = ConvertFile(
          source.source, target, [&] { return question.MayReplace(target); }, OptionsOf(line));
      if (outcome.result == kConverted) {
        if (const auto key = KeyOfPath(target)) namer.Protect(*key);
      }
    }
    progress.Clear();
    tally.Add(outcome.result);
    reporter.Report({source.source, target, outcome});
  }
  if (!line.quiet) streams.prompt << tally.ConversionSummary() << '\n';
  return tally.AllConverted() ? kExitConverted : kExitNotConverted;
}

}  // namespace

int RunConsoleConversion(const CommandLine& commandLine, const ConsoleStreams& streams) {
  // Each conversion fails on its own when memory runs out; this is for the run around them
  // (the list of files, the lines), which then ends with a message rather than an abort.
  try {
    if (commandLine.action == CommandLine::Action::kConvertToFolder) {
      return RunToFolder(commandLine, streams);
    }
    return RunOne(commandLine, streams);
  } catch (const std::bad_alloc&) {
    streams.prompt << "orbl2pdf: out of memory\n";
  } catch (const std::exception& error) {
    streams.prompt << "orbl2pdf: " << error.what() << '\n';
  }
  return kExitNotConverted;
}
