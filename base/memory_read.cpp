#include "base/memory_read.h"

#include <cstring>

CQZ_MemoryRead::CQZ_MemoryRead(const uint8_t* data, size_t size)
    : data_(data), size_(data ? size : 0) {}

void CQZ_MemoryRead::Dispose() { delete this; }

size_t CQZ_MemoryRead::ReadNext(void* buffer, size_t count) {
  count = QZ_CountBefore(range_.End(static_cast<int64_t>(size_)), position_, count);
  if (count == 0) return 0;
  std::memcpy(buffer, data_ + position_, count);
  position_ += static_cast<int64_t>(count);
  return count;
}

bool CQZ_MemoryRead::ReadAt(void* buffer, int64_t offset, size_t count) {
  int64_t absolute;
  if (!range_.Locate(offset, count, static_cast<int64_t>(size_), absolute)) return false;
  if (count > 0) std::memcpy(buffer, data_ + absolute, count);
  position_ = absolute + static_cast<int64_t>(count);
  return true;
}

CQZ_StreamPtr<IQZ_FileRead> NewMemoryRead(const uint8_t* data, size_t size) {
  return CQZ_StreamPtr<IQZ_FileRead>(new CQZ_MemoryRead(data, size));
}
