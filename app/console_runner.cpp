#include "app/console_runner.h"

#include <filesystem>
#include <string>
#include <system_error>

#include "app/batch_progress.h"
#include "app/console_toolkit.h"
#include "app/convert_dlg.h"
#include "app/dialog_ids.h"
#include "app/json_text.h"
#include "app/target_names.h"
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
    if (part != ".") cleaned /= part;
  }
  return QZ_NativeToWide(cleaned.native());
}

std::u16string JoinPath(std::u16string_view folder, std::u16string_view name) {
  std::u16string joined(folder);
  if (!joined.ends_with(u'/')) joined += u'/';
  joined += name;
  return joined;
}

ConvertResult Convert(CConsoleToolkit& toolkit, std::u16string_view source,
                      std::u16string_view target) {
  toolkit.SetItemText(kIdSourcePath, source);
  toolkit.SetItemText(kIdTargetPath, target);
  return CConvertOrblTopdfDlg(toolkit).RunConversion();
}

std::u16string MessageText(ConvertResult result) {
  const auto message = MessageForResult(result);
  return message ? std::u16string(message->text) : std::u16string{};
}

int RunOne(const CommandLine& line, CConsoleToolkit& toolkit, std::ostream& output) {
  const ConvertResult result =
      Convert(toolkit, AbsolutePath(line.source), AbsolutePath(line.target));
  if (line.json) {
    output << JsonResultLine(result) << '\n';
  } else if (result != kCancelled) {
    output << QZ_WideToNative(MessageText(result)) << '\n';
  }
  return result == kConverted ? kExitConverted : kExitNotConverted;
}

int RunToFolder(const CommandLine& line, CConsoleToolkit& toolkit, const ConsoleStreams& streams) {
  std::ostream& output = streams.output;
  const std::u16string folder = AbsolutePath(line.outDir);
  CBatchProgress progress(streams.prompt, streams.progressTerminal, line.files.size());
  toolkit.SetBeforeMessage([&progress] { progress.Clear(); });
  CBatchTally tally;
  for (size_t i = 0; i < line.files.size(); ++i) {
    const std::string& file = line.files[i];
    progress.Show(i, file);
    const std::u16string source = AbsolutePath(file);
    const std::u16string target = JoinPath(folder, ProposeTargetName(source));
    const ConvertResult result = Convert(toolkit, source, target);
    progress.Clear();
    tally.Add(result);
    if (line.json) {
      output << JsonResultLine(result, JsonResultPaths{source, target}) << '\n';
    } else {
      const std::u16string text =
          result == kCancelled ? u"not converted, the existing target was kept."
                               : MessageText(result);
      output << QZ_WideToNative(source) << " -> " << QZ_WideToNative(target) << ": "
             << QZ_WideToNative(text) << '\n';
    }
    output.flush();
  }
  toolkit.SetBeforeMessage(nullptr);
  streams.prompt << tally.ConversionSummary() << '\n';
  return tally.AllConverted() ? kExitConverted : kExitNotConverted;
}

}  // namespace

int RunConsoleConversion(const CommandLine& commandLine, const ConsoleStreams& streams) {
  CConsoleToolkit toolkit(commandLine.replace, streams.input, streams.prompt,
                          streams.interactive);
  if (commandLine.action == CommandLine::Action::kConvertToFolder) {
    return RunToFolder(commandLine, toolkit, streams);
  }
  return RunOne(commandLine, toolkit, streams.output);
}
