#include "pdf/parser/parser.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace {

// The file name's bytes: UTF-8, with U+DC80..U+DCFF standing for single bytes that are not part
// of valid UTF-8 (file names need not be valid UTF-8).
std::string PathBytes(std::u16string_view path) {
  std::string bytes;
  for (size_t i = 0; i < path.size(); ++i) {
    char32_t code = path[i];
    if (code >= 0xD800 && code <= 0xDBFF && i + 1 < path.size() && path[i + 1] >= 0xDC00 &&
        path[i + 1] <= 0xDFFF) {
      code = 0x10000 + ((code - 0xD800) << 10) + (path[i + 1] - 0xDC00);
      ++i;
    } else if (code >= 0xDC80 && code <= 0xDCFF) {
      bytes += static_cast<char>(code - 0xDC00);
      continue;
    } else if (code >= 0xD800 && code <= 0xDFFF) {
      code = 0xFFFD;
    }
    if (code < 0x80) {
      bytes += static_cast<char>(code);
    } else if (code < 0x800) {
      bytes += static_cast<char>(0xC0 | (code >> 6));
      bytes += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
      bytes += static_cast<char>(0xE0 | (code >> 12));
      bytes += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      bytes += static_cast<char>(0x80 | (code & 0x3F));
    } else {
      bytes += static_cast<char>(0xF0 | (code >> 18));
      bytes += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
      bytes += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      bytes += static_cast<char>(0x80 | (code & 0x3F));
    }
  }
  return bytes;
}

}  // namespace

CPDF_Parser::~CPDF_Parser() { Close(false); }

int CPDF_Parser::LoadFromPath(std::u16string_view path, CPDF_Doc* existingDocument) {
  static_cast<void>(existingDocument);
  Close(false);
  if (path.find(u'\0') != std::u16string_view::npos) return kFileError;
  const int fd = ::open(PathBytes(path).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return kFileError;
  struct stat status {};
  const bool regularFile = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
  ::close(fd);
  if (!regularFile) return kFileError;
  return kFormatError;
}

void CPDF_Parser::Close(bool keepDocument) { static_cast<void>(keepDocument); }
