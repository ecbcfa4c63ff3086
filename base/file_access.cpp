#include "base/file_access.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "base/errno_keeper.h"
#include "base/utf8.h"

namespace {

// Reads until count bytes are in or the file ends; -1 on failure.
ssize_t ReadFully(int fd, uint8_t* buffer, size_t count) {
  size_t done = 0;
  while (done < count) {
    const ssize_t n = ::read(fd, buffer + done, count - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  return static_cast<ssize_t>(done);
}

}  // namespace

CQZCRT_FileAccess_Posix::CQZCRT_FileAccess_Posix(size_t readPieceSize)
    : readPieceSize_(std::max<size_t>(readPieceSize, 1)) {}

CQZCRT_FileAccess_Posix::~CQZCRT_FileAccess_Posix() {
  const CQZCRT_ErrnoKeeper keepErrno;
  Close();
}

bool CQZCRT_FileAccess_Posix::OpenWide(CQZ_WideView path, uint32_t mode) {
  bool exact = false;
  const std::string native = QZ_WideToNative(path.AsStringView(), &exact);
  // A lone surrogate that stands for no byte would name another file than the caller meant.
  if (!exact) {
    errno = EILSEQ;
    return false;
  }
  return OpenPath(native, mode);
}

bool CQZCRT_FileAccess_Posix::OpenNarrow(CQZ_ByteView path, uint32_t mode) {
  return OpenPath(std::string(path.AsStringView()), mode);
}

bool CQZCRT_FileAccess_Posix::OpenPath(const std::string& path, uint32_t mode) {
  if (fd_ >= 0) {
    errno = EBUSY;
    return false;
  }
  // A zero inside the path would silently open a shorter one.
  if (path.find('\0') != std::string::npos) {
    errno = EINVAL;
    return false;
  }
  int flags = O_CLOEXEC;
  if (mode & kQZ_FileModeRead) {
    flags |= O_RDONLY;
  } else {
    flags |= O_RDWR | O_CREAT;
    if (mode & kQZ_FileModeTruncate) flags |= O_TRUNC;
  }
  int fd;
  do {
    fd = ::open(path.c_str(), flags, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return false;
  // Read-only opens succeed on folders here, but a folder is not a file to read.
  struct stat info;
  if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
    ::close(fd);
    errno = EISDIR;
    return false;
  }
  fd_ = fd;
  return true;
}

bool CQZCRT_FileAccess_Posix::Close() {
  if (fd_ < 0) return true;
  const int savedErrno = errno;
  // The descriptor is released even when close reports an error, so it is never retried.
  const int result = ::close(fd_);
  fd_ = -1;
  if (result == 0 || errno == EINTR) {
    errno = savedErrno;
    return true;
  }
  return false;
}

void CQZCRT_FileAccess_Posix::Dispose() {
  const CQZCRT_ErrnoKeeper keepErrno;
  delete this;
}

int64_t CQZCRT_FileAccess_Posix::Size() const {
  struct stat info;
  if (fd_ < 0 || ::fstat(fd_, &info) != 0) return 0;
  return static_cast<int64_t>(info.st_size);
}

int64_t CQZCRT_FileAccess_Posix::Position() const {
  if (fd_ < 0) {
    errno = EBADF;
    return -1;
  }
  return static_cast<int64_t>(::lseek(fd_, 0, SEEK_CUR));
}

int64_t CQZCRT_FileAccess_Posix::Seek(int64_t offset) {
  if (fd_ < 0) {
    errno = EBADF;
    return -1;
  }
  if (offset < 0) {
    errno = EINVAL;
    return -1;
  }
  return static_cast<int64_t>(::lseek(fd_, static_cast<off_t>(offset), SEEK_SET));
}

size_t CQZCRT_FileAccess_Posix::Read(void* buffer, size_t count) {
  if (fd_ < 0) {
    errno = EBADF;
    return 0;
  }
  auto* out = static_cast<uint8_t*>(buffer);
  size_t total = 0;
  while (total < count) {
    const size_t piece = std::min(readPieceSize_, count - total);
    const ssize_t n = ReadFully(fd_, out + total, piece);
    if (n < 0) return 0;
    total += static_cast<size_t>(n);
    if (static_cast<size_t>(n) < piece) {
      break;  // end of file
    }
  }
  return total;
}

size_t CQZCRT_FileAccess_Posix::Write(const void* buffer, size_t count) {
  if (fd_ < 0) {
    errno = EBADF;
    return 0;
  }
  const auto* in = static_cast<const uint8_t*>(buffer);
  size_t total = 0;
  // A short write is continued: the next call either takes the rest or reports why it cannot
  // (a full disk fills up part-way), so a short result always comes with errno set.
  while (total < count) {
    const ssize_t n = ::write(fd_, in + total, count - total);
    if (n < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (n == 0) {
      errno = EIO;
      break;
    }
    total += static_cast<size_t>(n);
  }
  return total;
}

// An offset at or past the end reads nothing, so the size need not be asked first: readers
// call this for every few hundred bytes, and the extra call was a third of their system time.
size_t CQZCRT_FileAccess_Posix::ReadAt(void* buffer, size_t count, int64_t offset) {
  if (offset < 0 || Seek(offset) < 0) return 0;
  return Read(buffer, count);
}

size_t CQZCRT_FileAccess_Posix::WriteAt(const void* buffer, size_t count, int64_t offset) {
  if (Seek(offset) < 0) return 0;
  return Write(buffer, count);
}

bool CQZCRT_FileAccess_Posix::Flush() {
  if (fd_ < 0) {
    errno = EBADF;
    return false;
  }
  return ::fsync(fd_) == 0;
}

bool CQZCRT_FileAccess_Posix::Truncate(int64_t size) {
  if (Seek(size) < 0) return false;
  return ::ftruncate(fd_, static_cast<off_t>(size)) == 0;
}
