// A read-only file stream over a memory block that the caller keeps alive.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/stream_interfaces.h"
#include "base/stream_range.h"

// Not locked: it belongs to the one reader that made it. Dispose destroys it.
class CQZ_MemoryRead final : public IQZ_FileRead {
 public:
  // `data` is borrowed and must outlive the stream.
  CQZ_MemoryRead(const uint8_t* data, size_t size);
  CQZ_MemoryRead(const CQZ_MemoryRead&) = delete;
  CQZ_MemoryRead& operator=(const CQZ_MemoryRead&) = delete;

  void Dispose() override;
  bool AtEnd() const override;
  int64_t Tell() const override;
  size_t ReadNext(void* buffer, size_t count) override;
  int64_t Length() const override;
  bool LimitRange(int64_t offset, int64_t size) override;
  void ResetRange() override;
  bool ReadAt(void* buffer, int64_t offset, size_t count) override;

 private:
  ~CQZ_MemoryRead() override = default;

  const uint8_t* data_;
  size_t size_;
  size_t position_ = 0;  // absolute
  CQZ_StreamRange range_;
};

// Null when memory runs out.
CQZ_StreamPtr<IQZ_FileRead> NewMemoryRead(const uint8_t* data, size_t size);
