/*
 * Gives one open file a lock and an optional window, so that callers can treat part of a file as a
 * whole stream. Public methods take the lock, translate offsets through range_ and pass the work
 * to file_, while the Locked helpers expect the lock to be held already. Sequential and positioned
 * access share the single file position, so a ReadAt or WriteAt changes where ReadNext goes on.
 */
#include "base/crt_file_stream.h"

#include <cerrno>
#include <type_traits>
#include <utility>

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
  // The view type picks the opener at compile time; a wide path can fail in its conversion, before
  // the file system is asked.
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

int64_t CQZ_CRTFileStream::TellLocked() const {
  const int64_t position = file_->Position();
  if (position < 0) return -1;
  return range_.Relative(position);
}

int64_t CQZ_CRTFileStream::LengthLocked() const {
  // With a range of 50 bytes at 100 this is 50, whatever the file's size.
  return range_.active ? range_.size : file_->Size();
}

bool CQZ_CRTFileStream::AtEnd() const {
  const std::lock_guard<std::mutex> hold(lock_);
  const int64_t position = TellLocked();
  // An unreadable position counts as the end, so a loop that runs until AtEnd still stops.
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
  if (range_.active) {
    // The file knows nothing of the range, so the count is cut here against its end. A result of 0
    // can mean the end or a failed read.
    count = QZ_CountBefore(range_.start + range_.size, file_->Position(), count);
    if (count == 0) return 0;
  }
  return file_->Read(buffer, count);
}

// The offset counts from the start of the file even when a range is active, so a second call
// replaces the first range and does not nest in it. The range is set last, so a failed seek keeps
// the old one.
bool CQZ_CRTFileStream::LimitRange(int64_t offset, int64_t size) {
  const std::lock_guard<std::mutex> hold(lock_);
  if (!CQZ_StreamRange::Fits(offset, size, file_->Size())) return false;
  if (file_->Seek(offset) < 0) return false;
  range_.Set(offset, size);
  return true;
}

// The file position stays put, and ReadNext carries on from there without the limit.
void CQZ_CRTFileStream::ResetRange() {
  const std::lock_guard<std::mutex> hold(lock_);
  range_.Reset();
}

bool CQZ_CRTFileStream::ReadAt(void* buffer, int64_t offset, size_t count) {
  const std::lock_guard<std::mutex> hold(lock_);
  // Locate turns offset into a file offset in place. The file's end is left unbounded here because
  // the short-read test below catches it.
  if (!range_.Locate(offset, count, CQZ_StreamRange::kUnbounded, offset)) return false;
  if (count == 0) return true;
  // A read cut short by the end of the file is a failure: the caller's buffer would hold
  // bytes that were never read.
  return file_->ReadAt(buffer, count, offset) == count;
}

bool CQZ_CRTFileStream::WriteAt(const void* buffer, int64_t offset, size_t count) {
  const std::lock_guard<std::mutex> hold(lock_);
  // Tested before the shift: with a range starting at 100, an offset of -20 would otherwise become
  // 80, a valid place outside the range.
  if (offset < 0) {
    errno = EINVAL;
    return false;
  }
  if (range_.active) offset += range_.start;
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
  // The truncating mode discards existing contents at the open, even if nothing is written later.
  return CQZ_StreamPtr<IQZ_FileWrite>(OpenStream(path, kQZ_FileModeTruncate));
}

CQZ_StreamPtr<IQZ_FileWrite> OpenWriteStream(CQZ_WideView path) {
  return CQZ_StreamPtr<IQZ_FileWrite>(OpenStream(path, kQZ_FileModeTruncate));
}
