// A read-only file stream over a memory block that the caller keeps alive.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/ranged_stream.h"
#include "base/stream_interfaces.h"

// Not locked: it belongs to the one reader that made it. Dispose destroys it.
class CQZ_MemoryRead final : public CQZ_RangedStream<IQZ_FileRead, CQZ_NoLock> {
 public:
  // `data` is borrowed and must outlive the stream.
  CQZ_MemoryRead(const uint8_t* data, size_t size);
  CQZ_MemoryRead(const CQZ_MemoryRead&) = delete;
  CQZ_MemoryRead& operator=(const CQZ_MemoryRead&) = delete;

  void Dispose() override;
  size_t ReadNext(void* buffer, size_t count) override;
  bool ReadAt(void* buffer, int64_t offset, size_t count) override;

 private:
  ~CQZ_MemoryRead() override = default;
  int64_t DataSizeLocked() const override { return static_cast<int64_t>(size_); }

  const uint8_t* data_;
  size_t size_;
};

// Null when memory runs out.
CQZ_StreamPtr<IQZ_FileRead> NewMemoryRead(const uint8_t* data, size_t size);
