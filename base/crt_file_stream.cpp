#include "base/crt_file_stream.h"

#include <algorithm>
#include <cerrno>
#include <type_traits>
#include <utility>

#include "base/errno_keeper.h"

namespace {

// Opens `path` with `mode` and wraps the file in a stream; null with errno set on failure.
template <typename View>
CQZ_CRTFileStream* OpenStream(View path, uint32_t mode) {
  CQZ_StreamPtr<IQZCRT_FileAccess> file(new CQZCRT_FileAccess_Posix());
  if (!file) {
    errno = ENOMEM;
    return nullptr;
  }
  bool opened;
  if constexpr (std::is_same_v<View, CQZ_WideView>) {
    opened = file->OpenWide(path, mode);
  } else {
    opened = file->OpenNarrow(path, mode);
  }
  if (!opened) return nullptr;  // disposing the closed file keeps the open's errno
  auto* stream = new CQZ_CRTFileStream(std::move(file));
  if (!stream) errno = ENOMEM;
  return stream;
}

}  // namespace

CQZ_CRTFileStream::CQZ_CRTFileStream(CQZ_StreamPtr<IQZCRT_FileAccess> file)
    : file_(std::move(file)) {}

CQZ_CRTFileStream::~CQZ_CRTFileStream() = default;

void CQZ_CRTFileStream::Dispose() {
  int remaining;
  {
    const std::lock_guard<std::mutex> hold(lock_);
    remaining = --refCount_;
  }
  if (remaining > 0) return;
  const CQZCRT_ErrnoKeeper keepErrno;
  delete this;
}

void CQZ_CRTFileStream::AddRef() {
  const std::lock_guard<std::mutex> hold(lock_);
  ++refCount_;
}

int64_t CQZ_CRTFileStream::TellLocked() const {
  const int64_t position = file_->Position();
  if (position < 0) return -1;
  return rangeActive_ ? position - rangeStart_ : position;
}

int64_t CQZ_CRTFileStream::LengthLocked() const {
  return rangeActive_ ? rangeSize_ : file_->Size();
}

bool CQZ_CRTFileStream::AtEnd() const {
  const std::lock_guard<std::mutex> hold(lock_);
  const int64_t position = TellLocked();
  return position < 0 || position >= LengthLocked();
}

int64_t CQZ_CRTFileStream::Tell() const {
  const std::lock_guard<std::mutex> hold(lock_);
  return TellLocked();
}

int64_t CQZ_CRTFileStream::Length() const {
  const std::lock_guard<std::mutex> hold(lock_);
  return LengthLocked();
}

size_t CQZ_CRTFileStream::ReadNext(void* buffer, size_t count) {
  const std::lock_guard<std::mutex> hold(lock_);
  if (rangeActive_) {
    const int64_t position = file_->Position();
    const int64_t rangeEnd = rangeStart_ + rangeSize_;
    if (position < 0 || position >= rangeEnd) return 0;
    count = std::min(count, static_cast<size_t>(rangeEnd - position));
  }
  return file_->Read(buffer, count);
}

bool CQZ_CRTFileStream::LimitRange(int64_t offset, int64_t size) {
  const std::lock_guard<std::mutex> hold(lock_);
  const int64_t fileSize = file_->Size();
  if (offset < 0 || size < 0 || offset > fileSize || size > fileSize - offset) return false;
  if (file_->Seek(offset) < 0) return false;
  rangeActive_ = true;
  rangeStart_ = offset;
  rangeSize_ = size;
  return true;
}

void CQZ_CRTFileStream::ResetRange() {
  const std::lock_guard<std::mutex> hold(lock_);
  rangeActive_ = false;
  rangeStart_ = 0;
  rangeSize_ = 0;
}

bool CQZ_CRTFileStream::ReadAt(void* buffer, int64_t offset, size_t count) {
  const std::lock_guard<std::mutex> hold(lock_);
  if (offset < 0) return false;
  if (rangeActive_) {
    if (static_cast<uint64_t>(count) > static_cast<uint64_t>(rangeSize_) ||
        offset > rangeSize_ - static_cast<int64_t>(count)) {
      return false;
    }
    offset += rangeStart_;
  }
  if (count == 0) return true;
  // A read cut short by the end of the file is a failure: the caller's buffer would hold
  // bytes that were never read.
  return file_->ReadAt(buffer, count, offset) == count;
}

int CQZ_CRTFileStream::Descriptor() const {
  const std::lock_guard<std::mutex> hold(lock_);
  return rangeActive_ ? -1 : file_->Descriptor();
}

bool CQZ_CRTFileStream::WriteAt(const void* buffer, int64_t offset, size_t count) {
  const std::lock_guard<std::mutex> hold(lock_);
  if (offset < 0) {
    errno = EINVAL;
    return false;
  }
  if (rangeActive_) offset += rangeStart_;
  // A partial write means lost data; the file access leaves the reason in errno.
  return file_->WriteAt(buffer, count, offset) == count;
}

bool CQZ_CRTFileStream::Commit() {
  const std::lock_guard<std::mutex> hold(lock_);
  return file_->Flush();
}

CQZ_StreamPtr<IQZ_FileStream> OpenReadStream(CQZ_ByteView path) {
  return CQZ_StreamPtr<IQZ_FileStream>(OpenStream(path, kQZ_FileModeRead));
}

CQZ_StreamPtr<IQZ_FileStream> OpenReadStream(CQZ_WideView path) {
  return CQZ_StreamPtr<IQZ_FileStream>(OpenStream(path, kQZ_FileModeRead));
}

CQZ_StreamPtr<IQZ_FileWrite> OpenWriteStream(CQZ_ByteView path) {
  return CQZ_StreamPtr<IQZ_FileWrite>(OpenStream(path, kQZ_FileModeTruncate));
}

CQZ_StreamPtr<IQZ_FileWrite> OpenWriteStream(CQZ_WideView path) {
  return CQZ_StreamPtr<IQZ_FileWrite>(OpenStream(path, kQZ_FileModeTruncate));
}
