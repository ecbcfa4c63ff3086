#include "app/source_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "base/utf8.h"

namespace {

bool SameTime(const struct timespec& a, const struct timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

}  // namespace

CSourceFile::~CSourceFile() {
  if (fd_ >= 0) ::close(fd_);
}

CSourceFile::OpenFailure CSourceFile::Open(std::u16string_view path) {
  bool exact = false;
  const std::string native = QZ_WideToNative(path, &exact);
  // A name the file layer cannot spell, or one cut short by a zero, names nothing.
  if (!exact || native.find('\0') != std::string::npos || native.empty()) {
    error_ = ENOENT;
    return OpenFailure::kMissing;
  }
  struct stat named {};
  if (::stat(native.c_str(), &named) != 0) {
    error_ = errno;
    return OpenFailure::kMissing;
  }
  if (S_ISDIR(named.st_mode)) return OpenFailure::kFolder;
  if (!S_ISREG(named.st_mode)) return OpenFailure::kNotRegular;
  // The name may have been replaced since it was looked at: O_NONBLOCK keeps a FIFO put there
  // from blocking the open, and the descriptor's own status decides.
  int fd;
  do {
    fd = ::open(native.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    error_ = errno;
    return OpenFailure::kSystem;
  }
  if (::fstat(fd, &opened_) != 0) {
    error_ = errno;
    ::close(fd);
    return OpenFailure::kSystem;
  }
  if (!S_ISREG(opened_.st_mode)) {
    ::close(fd);
    return S_ISDIR(opened_.st_mode) ? OpenFailure::kFolder : OpenFailure::kNotRegular;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  fd_ = fd;
  return OpenFailure::kNone;
}

bool CSourceFile::HasPdfSignature() const {
  std::vector<char> head(kPdfSignatureWindow);
  const size_t got = ReadAbsolute(head.data(), 0, head.size());
  constexpr std::string_view kSignature = "%PDF-";
  return std::string_view(head.data(), got).find(kSignature) != std::string_view::npos;
}

bool CSourceFile::Changed() const {
  {
    const std::lock_guard<std::mutex> hold(lock_);
    if (shortRead_) return true;
  }
  if (fd_ < 0) return false;
  struct stat now {};
  if (::fstat(fd_, &now) != 0) return true;
  return now.st_size != opened_.st_size || !SameTime(now.st_mtim, opened_.st_mtim);
}

size_t CSourceFile::ReadAbsolute(void* buffer, int64_t offset, size_t count) const {
  const int64_t length = opened_.st_size;
  if (fd_ < 0 || offset < 0 || offset >= length) return 0;
  count = static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(count), length - offset));
  auto* out = static_cast<uint8_t*>(buffer);
  size_t done = 0;
  while (done < count) {
    const ssize_t n = ::pread(fd_, out + done, count - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  // Every byte asked for lies within the file as it was opened: fewer means it changed.
  if (done < count) {
    const std::lock_guard<std::mutex> hold(lock_);
    shortRead_ = true;
  }
  return done;
}

size_t CSourceFile::ReadNext(void* buffer, size_t count) {
  int64_t position;
  {
    const std::lock_guard<std::mutex> hold(lock_);
    position = position_;
    if (range_.active) {
      count = QZ_CountBefore(range_.start + range_.size, position, count);
      if (count == 0) return 0;
    }
  }
  const size_t got = ReadAbsolute(buffer, position, count);
  const std::lock_guard<std::mutex> hold(lock_);
  position_ = position + static_cast<int64_t>(got);
  return got;
}

bool CSourceFile::ReadAt(void* buffer, int64_t offset, size_t count) {
  {
    const std::lock_guard<std::mutex> hold(lock_);
    if (!range_.Locate(offset, count, CQZ_StreamRange::kUnbounded, offset)) return false;
  }
  if (count == 0) return true;
  // Past the end of the file as opened is the reader probing, not a change of the file.
  if (static_cast<uint64_t>(count) > static_cast<uint64_t>(opened_.st_size) ||
      offset > opened_.st_size - static_cast<int64_t>(count)) {
    return false;
  }
  const size_t got = ReadAbsolute(buffer, offset, count);
  const std::lock_guard<std::mutex> hold(lock_);
  position_ = offset + static_cast<int64_t>(got);
  return got == count;
}
