/*
 * Reads from a borrowed memory block, optionally narrowed to a range. The position is kept
 * absolute in the block, while Tell, Length and ReadAt speak in offsets from the range start.
 * After LimitRange(100, 50), Tell gives 0, Length 50, and ReadAt at offset 0 copies from byte 100.
 */
#include "base/memory_read.h"

#include <algorithm>
#include <cstring>

CQZ_MemoryRead::CQZ_MemoryRead(const uint8_t* data, size_t size)
    : data_(data), size_(data ? size : 0) {}

void CQZ_MemoryRead::Dispose() { delete this; }

bool CQZ_MemoryRead::AtEnd() const { return Tell() >= Length(); }

int64_t CQZ_MemoryRead::Tell() const {
  return static_cast<int64_t>(position_ - (rangeActive_ ? rangeStart_ : 0));
}

int64_t CQZ_MemoryRead::Length() const {
  return static_cast<int64_t>(rangeActive_ ? rangeSize_ : size_);
}

size_t CQZ_MemoryRead::ReadNext(void* buffer, size_t count) {
  const size_t end = rangeActive_ ? rangeStart_ + rangeSize_ : size_;
  if (position_ >= end) return 0;
  count = std::min(count, end - position_);
  std::memcpy(buffer, data_ + position_, count);
  position_ += count;
  return count;
}

bool CQZ_MemoryRead::ReadAt(void* buffer, int64_t offset, size_t count) {
  if (offset < 0) return false;
  const size_t limit = rangeActive_ ? rangeSize_ : size_;
  const auto start = static_cast<size_t>(offset);
  // Written as a subtraction so that start + count cannot overflow; a read that does not fit whole
  // copies nothing and leaves the position alone.
  if (count > limit || start > limit - count) return false;
  const size_t absolute = start + (rangeActive_ ? rangeStart_ : 0);
  if (count > 0) std::memcpy(buffer, data_ + absolute, count);
  position_ = absolute + count;
  return true;
}

bool CQZ_MemoryRead::LimitRange(int64_t offset, int64_t size) {
  const auto total = static_cast<int64_t>(size_);
  // Checked against the whole block, so a new range is not relative to the one in force.
  if (offset < 0 || size < 0 || offset > total || size > total - offset) return false;
  rangeActive_ = true;
  rangeStart_ = static_cast<size_t>(offset);
  rangeSize_ = static_cast<size_t>(size);
  position_ = rangeStart_;
  return true;
}

void CQZ_MemoryRead::ResetRange() {
  rangeActive_ = false;
  rangeStart_ = 0;
  rangeSize_ = 0;
}

CQZ_StreamPtr<IQZ_FileRead> NewMemoryRead(const uint8_t* data, size_t size) {
  return CQZ_StreamPtr<IQZ_FileRead>(new CQZ_MemoryRead(data, size));
}
