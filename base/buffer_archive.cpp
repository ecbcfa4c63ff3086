#include "base/buffer_archive.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "base/crt_file_stream.h"
#include "base/errno_keeper.h"
#include "base/number_text.h"

IQZ_BufferArchive::IQZ_BufferArchive(size_t bufferSize, IQZ_Allocator* allocator)
    : allocator_(allocator), bufferSize_(bufferSize) {}

IQZ_BufferArchive::~IQZ_BufferArchive() { IQZ_BufferArchive::Clear(); }

void IQZ_BufferArchive::Clear() {
  const CQZCRT_ErrnoKeeper keepErrno;
  QZ_FreeWith(allocator_, buffer_);
  buffer_ = nullptr;
  fill_ = 0;
}

int64_t IQZ_BufferArchive::EmitBytes(const void* data, size_t size) {
  if (!data || size == 0) return 0;
  if (!buffer_) {
    // A zero-sized buffer could never take a byte.
    if (bufferSize_ == 0) return -1;
    buffer_ = static_cast<uint8_t*>(QZ_AllocWith(allocator_, bufferSize_, 0));
    if (!buffer_) return -1;
  }
  const auto* in = static_cast<const uint8_t*>(data);
  size_t remaining = size;
  while (remaining > 0) {
    const size_t piece = std::min(remaining, bufferSize_ - fill_);
    std::memcpy(buffer_ + fill_, in, piece);
    fill_ += piece;
    in += piece;
    remaining -= piece;
    if (fill_ == bufferSize_ && !FlushBuffer()) return -1;
  }
  return static_cast<int64_t>(size);
}

int64_t IQZ_BufferArchive::EmitInt(int32_t value) {
  char text[kQZ_MaxNumberText];
  const int length = QZ_IntToText(static_cast<uint32_t>(value), kQZ_IntSigned, text);
  return EmitBytes(text, static_cast<size_t>(length));
}

bool IQZ_BufferArchive::FlushBuffer() {
  const bool written = WriteOut(buffer_, fill_);
  fill_ = 0;
  return written;
}

CQZ_FileBufferArchive::~CQZ_FileBufferArchive() { CQZ_FileBufferArchive::Clear(); }

bool CQZ_FileBufferArchive::OpenPath(CQZ_WideView path) {
  if (path.IsEmpty()) {
    errno = ENOENT;
    return false;
  }
  file_.reset();
  file_ = OpenWriteStream(path);
  return file_ != nullptr;
}

void CQZ_FileBufferArchive::Clear() {
  const CQZCRT_ErrnoKeeper keepErrno;
  file_.reset();
  IQZ_BufferArchive::Clear();
}

bool CQZ_FileBufferArchive::WriteOut(const uint8_t* data, size_t size) {
  if (!file_) {
    errno = EBADF;
    return false;
  }
  if (size == 0) return true;
  return file_->Append(data, size);
}
