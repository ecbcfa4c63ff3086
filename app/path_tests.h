#ifndef APP_PATH_TESTS_H_
#define APP_PATH_TESTS_H_

#include <sys/types.h>

#include <compare>
#include <optional>
#include <string_view>

// The path tests of the conversion's checks. Paths are UTF-16 as the dialog holds them; '/' is
// the only separator. A path holding U+0000 names nothing: the system would cut it there. Names
// map to bytes as the file layer maps them (base/utf8.h), so a lone surrogate that stands for
// no byte names nothing either.

// A file or folder exists at the path.
bool PathExists(std::u16string_view path);

// 0 when PathExists, else why not (ENOENT, EACCES for a folder of the path that may not be
// searched, ENAMETOOLONG, ENOTDIR, ELOOP).
int PathError(std::u16string_view path);

// A folder exists at the path.
bool IsFolder(std::u16string_view path);

// The last period of the last path component and what follows it; empty when there is none.
std::u16string_view PathExtension(std::u16string_view path);

// The extension is ".pdf", letter case ignored.
bool HasPdfExtension(std::u16string_view path);

// The text up to and including the last '/'; empty when there is none.
std::u16string_view FolderPart(std::u16string_view path);

// The last path component: the text after the last '/', the whole text when there is none.
std::u16string_view FileNamePart(std::u16string_view path);

// Both paths exist and reach the same file (same device and inode), whatever links or spellings
// lead there.
bool NamesSameFile(std::u16string_view first, std::u16string_view second);

// A file as the system knows it, whatever path leads there.
struct FileKey {
  dev_t device = 0;
  ino_t inode = 0;
  auto operator<=>(const FileKey&) const = default;
};

// The key of the file or folder at `path`; nullopt when there is none.
std::optional<FileKey> KeyOfPath(std::u16string_view path);

#endif  // APP_PATH_TESTS_H_
