#include "base/memory_read.h"

#include <cstring>

CQZ_MemoryRead::CQZ_MemoryRead(const uint8_t* data, size_t size)
    : data_(data), size_(data ? size : 0) {}

void CQZ_MemoryRead::Dispose() { delete this; }

bool CQZ_MemoryRead::AtEnd() const { return Tell() >= Length(); }

int64_t CQZ_MemoryRead::Tell() const {
  return range_.Relative(static_cast<int64_t>(position_));
}

int64_t CQZ_MemoryRead::Length() const {
  return range_.Length(static_cast<int64_t>(size_));
}

size_t CQZ_MemoryRead::ReadNext(void* buffer, size_t count) {
  count = QZ_CountBefore(range_.End(static_cast<int64_t>(size_)),
                         static_cast<int64_t>(position_), count);
  if (count == 0) return 0;
  std::memcpy(buffer, data_ + position_, count);
  position_ += count;
  return count;
}

bool CQZ_MemoryRead::ReadAt(void* buffer, int64_t offset, size_t count) {
  int64_t absolute;
  if (!range_.Locate(offset, count, static_cast<int64_t>(size_), absolute)) return false;
  if (count > 0) std::memcpy(buffer, data_ + absolute, count);
  position_ = static_cast<size_t>(absolute) + count;
  return true;
}

bool CQZ_MemoryRead::LimitRange(int64_t offset, int64_t size) {
  if (!range_.Limit(offset, size, static_cast<int64_t>(size_))) return false;
  position_ = static_cast<size_t>(offset);
  return true;
}

void CQZ_MemoryRead::ResetRange() { range_.Reset(); }

CQZ_StreamPtr<IQZ_FileRead> NewMemoryRead(const uint8_t* data, size_t size) {
  return CQZ_StreamPtr<IQZ_FileRead>(new CQZ_MemoryRead(data, size));
}
