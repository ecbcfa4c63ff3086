#include "app/batch_sources.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <set>
#include <system_error>

#include "app/path_tests.h"
#include "app/source_file.h"
#include "base/utf8.h"

namespace {

bool LooksLikePdf(const std::u16string& path) {
  if (HasPdfExtension(path)) return true;
  CSourceFile file;
  return file.Open(path) == CSourceFile::OpenFailure::kNone && file.HasPdfSignature();
}

class CSourceCollector {
 public:
  CSourceCollector(std::u16string_view outDir, std::vector<BatchSource>& sources)
      : outDir_(outDir), outDirKey_(KeyOfPath(outDir)), sources_(sources) {}

  void AddFile(const std::u16string& path, std::u16string_view targetFolder) {
    if (const auto key = KeyOfPath(path)) {
      if (!seen_.insert(*key).second) return;
    } else if (!seenMissing_.insert(path).second) {
      return;
    }
    sources_.push_back({path, std::u16string(targetFolder), 0});
  }

  // The PDF files below `folder`, in name order, folders after the files beside them.
  void Search(const std::u16string& folder, const std::u16string& targetFolder) {
    const auto key = KeyOfPath(folder);
    if (key && (key == outDirKey_ || !searched_.insert(*key).second)) return;
    std::error_code error;
    std::filesystem::directory_iterator entries(QZ_WideToNative(folder), error);
    if (error) {
      sources_.push_back({folder, targetFolder, error.value()});
      return;
    }
    std::vector<std::string> files;
    std::vector<std::string> folders;
    for (const auto& entry : entries) {
      std::error_code statusError;
      const std::string name = entry.path().filename().native();
      if (entry.is_directory(statusError) && !entry.is_symlink(statusError)) {
        folders.push_back(name);
      } else if (entry.is_regular_file(statusError)) {
        files.push_back(name);
      }
    }
    std::sort(files.begin(), files.end());
    std::sort(folders.begin(), folders.end());
    for (const std::string& name : files) {
      const std::u16string path = JoinPath(folder, QZ_NativeToWide(name));
      if (LooksLikePdf(path)) AddFile(path, targetFolder);
    }
    for (const std::string& name : folders) {
      const std::u16string wide = QZ_NativeToWide(name);
      Search(JoinPath(folder, wide), JoinPath(targetFolder, wide));
    }
  }

  void AddOperand(const std::u16string& path, bool recursive) {
    if (recursive && IsFolder(path)) {
      Search(path, outDir_);
    } else {
      AddFile(path, outDir_);
    }
  }

 private:
  std::u16string outDir_;
  std::optional<FileKey> outDirKey_;
  std::vector<BatchSource>& sources_;
  std::set<FileKey> seen_;
  std::set<std::u16string> seenMissing_;
  std::set<FileKey> searched_;
};

}  // namespace

std::u16string JoinPath(std::u16string_view folder, std::u16string_view name) {
  std::u16string joined(folder);
  if (!joined.ends_with(u'/')) joined += u'/';
  joined += name;
  return joined;
}

std::vector<BatchSource> CollectBatchSources(const std::vector<std::u16string>& paths,
                                             std::u16string_view outDir, bool recursive) {
  std::vector<BatchSource> sources;
  CSourceCollector collector(outDir, sources);
  for (const std::u16string& path : paths) collector.AddOperand(path, recursive);
  return sources;
}
