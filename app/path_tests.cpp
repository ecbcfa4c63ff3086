#include "app/path_tests.h"

#include <sys/stat.h>

#include <cerrno>
#include <optional>
#include <string>

#include "base/utf8.h"

namespace {

// The file layer's mapping of names, so that a path exists here exactly when it can be opened
// there (as far as the file's permissions allow).
// errno tells why when there is no status.
std::optional<struct stat> StatPath(std::u16string_view path) {
  if (path.find(u'\0') != std::u16string_view::npos) {
    errno = ENOENT;
    return std::nullopt;
  }
  bool exact = false;
  const std::string native = QZ_WideToNative(path, &exact);
  if (!exact) {
    errno = ENOENT;
    return std::nullopt;
  }
  struct stat status {};
  if (::stat(native.c_str(), &status) != 0) return std::nullopt;
  return status;
}

char16_t AsciiLower(char16_t c) { return c >= u'A' && c <= u'Z' ? c - u'A' + u'a' : c; }

}  // namespace

bool PathExists(std::u16string_view path) { return StatPath(path).has_value(); }

int PathError(std::u16string_view path) { return StatPath(path) ? 0 : errno; }

bool IsFolder(std::u16string_view path) {
  const auto status = StatPath(path);
  return status && S_ISDIR(status->st_mode);
}

std::u16string_view FileNamePart(std::u16string_view path) {
  const size_t slash = path.rfind(u'/');
  return slash == std::u16string_view::npos ? path : path.substr(slash + 1);
}

std::u16string_view FolderPart(std::u16string_view path) {
  const size_t slash = path.rfind(u'/');
  return slash == std::u16string_view::npos ? std::u16string_view{} : path.substr(0, slash + 1);
}

std::u16string_view PathExtension(std::u16string_view path) {
  const std::u16string_view name = FileNamePart(path);
  const size_t period = name.rfind(u'.');
  return period == std::u16string_view::npos ? std::u16string_view{} : name.substr(period);
}

bool HasPdfExtension(std::u16string_view path) {
  constexpr std::u16string_view kPdf = u".pdf";
  const std::u16string_view extension = PathExtension(path);
  if (extension.size() != kPdf.size()) return false;
  for (size_t i = 0; i < kPdf.size(); ++i) {
    if (AsciiLower(extension[i]) != kPdf[i]) return false;
  }
  return true;
}

bool NamesSameFile(std::u16string_view first, std::u16string_view second) {
  const auto a = StatPath(first);
  const auto b = StatPath(second);
  return a && b && a->st_dev == b->st_dev && a->st_ino == b->st_ino;
}

std::optional<FileKey> KeyOfPath(std::u16string_view path) {
  const auto status = StatPath(path);
  if (!status) return std::nullopt;
  return FileKey{status->st_dev, status->st_ino};
}
