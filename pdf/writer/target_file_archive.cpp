#include "pdf/writer/target_file_archive.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "base/errno_keeper.h"
#include "base/file_access.h"
#include "base/utf8.h"
#include "pdf/writer/writer_limits.h"

namespace {

// The folder part of `path` with its separator ("" for a bare name).
std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Permission bits for the new file: the existing target's, else what creating it would give.
mode_t ModeFor(const std::string& target) {
  struct stat info {};
  if (::stat(target.c_str(), &info) == 0) return info.st_mode & 07777;
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// The name through which the kernel reaches an open file, for linking an unnamed one.
std::string ProcPath(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

constexpr char kTempPrefix[] = ".orbl-save-";

bool WriteAll(int fd, const uint8_t* data, size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

CPDF_TargetFileArchive::CPDF_TargetFileArchive(size_t bufferSize, NewFile newFile)
    : IQZ_BufferArchive(bufferSize), newFile_(newFile) {}

CPDF_TargetFileArchive::~CPDF_TargetFileArchive() { CPDF_TargetFileArchive::Clear(); }

bool CPDF_TargetFileArchive::Open(std::u16string_view target) {
  Clear();
  if (target.empty()) {
    errno = ENOENT;
    return false;
  }
  bool exact = false;
  target_ = QZ_WideToNative(target, &exact);
  // A lone surrogate that stands for no byte would name another file than the caller meant.
  if (!exact) {
    errno = EILSEQ;
    return false;
  }
  // An existing target that the user may not write is refused as the direct write would be,
  // although renaming over it would succeed.
  if (::access(target_.c_str(), F_OK) == 0) {
    const int probe = ::open(target_.c_str(), O_WRONLY | O_CLOEXEC);
    if (probe < 0) return false;
    ::close(probe);
  }
  const mode_t mode = ModeFor(target_);
  if (newFile_ == NewFile::kUnnamed && OpenUnnamed(mode)) return true;
  return OpenNamed(mode);
}

bool CPDF_TargetFileArchive::OpenUnnamed(mode_t mode) {
  const std::string folder = FolderOf(target_);
  fd_ = ::open(folder.empty() ? "." : folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  if (fd_ < 0) return false;
  // Linking it later goes through /proc; without it the file could never be named.
  if (::access(ProcPath(fd_).c_str(), F_OK) != 0 || ::fchmod(fd_, mode) != 0) {
    Discard();
    return false;
  }
  return true;
}

bool CPDF_TargetFileArchive::OpenNamed(mode_t mode) {
  std::string pattern = FolderOf(target_) + kTempPrefix + "XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  fd_ = ::mkstemp(name.data());
  if (fd_ < 0) return false;
  temp_ = name.data();
  cleanup_ = std::make_unique<CPDF_TempFileCleanup>(temp_.c_str());
  if (::fchmod(fd_, mode) != 0) {
    Discard();
    return false;
  }
  return true;
}

bool CPDF_TargetFileArchive::LinkUnnamed() {
  const std::string from = ProcPath(fd_);
  for (int attempt = 0; attempt < kTempNameAttempts; ++attempt) {
    uint8_t random[8];
    if (::getrandom(random, sizeof(random), 0) != static_cast<ssize_t>(sizeof(random)))
      return false;
    std::string name = FolderOf(target_) + kTempPrefix;
    for (const uint8_t b : random) {
      name += "0123456789abcdef"[b >> 4];
      name += "0123456789abcdef"[b & 15];
    }
    if (::linkat(AT_FDCWD, from.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      temp_ = name;
      cleanup_ = std::make_unique<CPDF_TempFileCleanup>(temp_.c_str());
      return true;
    }
    if (errno != EEXIST) return false;
  }
  return false;
}

bool CPDF_TargetFileArchive::WriteOut(const uint8_t* data, size_t size) {
  if (fd_ < 0) {
    errno = EBADF;
    return false;
  }
  return size == 0 || WriteAll(fd_, data, size);
}

bool CPDF_TargetFileArchive::Commit() {
  if (fd_ < 0) {
    errno = EBADF;
    return false;
  }
  const bool written = FlushBuffer() && ::fsync(fd_) == 0 && (!temp_.empty() || LinkUnnamed());
  const bool closed = ::close(fd_) == 0;
  fd_ = -1;
  if (!written || !closed || ::rename(temp_.c_str(), target_.c_str()) != 0) {
    Discard();
    return false;
  }
  temp_.clear();
  cleanup_.reset();
  return true;
}

void CPDF_TargetFileArchive::Discard() {
  const CQZCRT_ErrnoKeeper keepErrno;
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temp_.empty()) ::unlink(temp_.c_str());
  temp_.clear();
  cleanup_.reset();
}

void CPDF_TargetFileArchive::Clear() {
  const CQZCRT_ErrnoKeeper keepErrno;
  Discard();
  IQZ_BufferArchive::Clear();
}
