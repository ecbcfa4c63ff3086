#include "app/failure_detail.h"

#include <cerrno>
#include <cstring>

std::string ErrorDetail(int error) {
  switch (error) {
    case 0:
      return "write failed";
    case ENOENT:
      return "no such file";
    case EACCES:
    case EPERM:
      return "permission denied";
    case ENOSPC:
      return "no space left on device";
    case EDQUOT:
      return "disk quota exceeded";
    case ENAMETOOLONG:
      return "file name too long";
    case ENOTDIR:
      return "a folder of the path is not a folder";
    case EISDIR:
      return "is a folder";
    case EROFS:
      return "read-only file system";
    case ELOOP:
      return "too many symbolic links";
    case ENOMEM:
      return "out of memory";
    case EILSEQ:
      return "the name cannot be spelt in the file system";
    default:
      break;
  }
  // The C library's description, which unlike strerror does not follow the locale.
  const char* described = ::strerrordesc_np(error);
  if (!described) return "error " + std::to_string(error);
  std::string text(described);
  if (!text.empty() && text[0] >= 'A' && text[0] <= 'Z') {
    text[0] = static_cast<char>(text[0] - 'A' + 'a');
  }
  return text;
}
