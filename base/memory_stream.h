// A file stream over memory: one contiguous block, or a list of fixed-size blocks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>

#include "base/pod_array.h"
#include "base/ranged_stream.h"
#include "base/ref_counted_stream.h"
#include "base/stream_interfaces.h"
#include "base/stream_limits.h"

// Mode flags of CQZ_MemoryStream.
inline constexpr uint32_t kQZ_MemStreamConsecutive = 1;  // one contiguous block
inline constexpr uint32_t kQZ_MemStreamTakeOver = 2;     // the stream frees its blocks

// Locked and reference-counted. Blocks come from the memory manager; bytes that were never
// written read as zeros.
class CQZ_MemoryStream final
    : public CQZ_RangedStream<CQZ_RefCountedStream<IQZ_MemoryStream>, std::mutex> {
 public:
  // An empty stream that owns its blocks.
  explicit CQZ_MemoryStream(bool consecutive);
  // A consecutive stream whose one block is `buffer` (capacity = data size = size); with
  // `takeOver` the stream frees it, and then it must come from the memory manager.
  CQZ_MemoryStream(uint8_t* buffer, size_t size, bool takeOver);
  CQZ_MemoryStream(const CQZ_MemoryStream&) = delete;
  CQZ_MemoryStream& operator=(const CQZ_MemoryStream&) = delete;

  size_t ReadNext(void* buffer, size_t count) override;
  bool ReadAt(void* buffer, int64_t offset, size_t count) override;
  bool Commit() override;
  bool WriteAt(const void* buffer, int64_t offset, size_t count) override;
  bool IsOneBlock() const override;
  void Presize(size_t initialSize, size_t growSize) override;
  uint8_t* FirstBlock() override;
  void AttachBlock(uint8_t* buffer, size_t size, bool takeOver) override;
  void DetachBlock() override;

  // Bytes allocated for data.
  size_t Capacity() const;

 private:
  ~CQZ_MemoryStream() override;
  int64_t DataSizeLocked() const override;
  // Absolute offsets within the capacity.
  void CopyOut(uint8_t* out, size_t offset, size_t count) const;
  void CopyIn(const uint8_t* in, size_t offset, size_t count);
  bool GrowConsecutive(size_t end);
  bool GrowBlocks(size_t end);
  void FreeBlocks();
  // Empty, at the start, without a range.
  void ForgetData();

  CQZ_PodArrayOf<uint8_t*> blocks_;
  size_t capacity_ = 0;
  size_t dataSize_ = 0;  // highest offset ever written
  size_t blockSize_ = kQZ_MemoryStreamBlockSize;
  uint32_t flags_;
};

// An empty stream that owns its blocks: one contiguous block, or blocks of the block size.
CQZ_StreamPtr<IQZ_MemoryStream> NewMemoryStream(bool consecutive);
// A consecutive stream over `buffer`; see CQZ_MemoryStream.
CQZ_StreamPtr<IQZ_MemoryStream> NewMemoryStream(uint8_t* buffer, size_t size, bool takeOver);
