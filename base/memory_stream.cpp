#include "base/memory_stream.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "base/mem_mgr.h"

CQZ_MemoryStream::CQZ_MemoryStream(bool consecutive)
    : flags_(kQZ_MemStreamTakeOver | (consecutive ? kQZ_MemStreamConsecutive : 0)) {}

CQZ_MemoryStream::CQZ_MemoryStream(uint8_t* buffer, size_t size, bool takeOver)
    : flags_(kQZ_MemStreamConsecutive | (takeOver ? kQZ_MemStreamTakeOver : 0)) {
  // AttachBlock returns at once unless the consecutive flag is set, so the initialiser above has
  // to set it first.
  AttachBlock(buffer, size, takeOver);
}

CQZ_MemoryStream::~CQZ_MemoryStream() { FreeBlocks(); }

// Takes no lock: it runs in the destructor or under AttachBlock's lock. A borrowed buffer is
// merely forgotten. Capacity and sizes are left for the caller to reset.
void CQZ_MemoryStream::FreeBlocks() {
  if (flags_ & kQZ_MemStreamTakeOver) {
    for (uint8_t* block : blocks_) QZ_Free(block);
  }
  blocks_.RemoveAll();
}

int64_t CQZ_MemoryStream::DataSizeLocked() const { return static_cast<int64_t>(dataSize_); }

size_t CQZ_MemoryStream::Capacity() const {
  const std::lock_guard<std::mutex> hold(lock_);
  return capacity_;
}

void CQZ_MemoryStream::CopyOut(uint8_t* out, size_t offset, size_t count) const {
  if (flags_ & kQZ_MemStreamConsecutive) {
    std::memcpy(out, blocks_[0] + offset, count);
    return;
  }
  // Goes block by block. With a block size of 4096, 4000 bytes from offset 5000 come as 3192 bytes
  // from block 1 at 904, then 808 bytes from the start of block 2.
  while (count > 0) {
    const size_t inBlock = offset % blockSize_;
    const size_t piece = std::min(count, blockSize_ - inBlock);
    std::memcpy(out, blocks_[static_cast<int>(offset / blockSize_)] + inBlock, piece);
    out += piece;
    offset += piece;
    count -= piece;
  }
}

// The mirror of CopyOut. The blocks must already reach offset + count, which WriteAt ensures by
// growing first.
void CQZ_MemoryStream::CopyIn(const uint8_t* in, size_t offset, size_t count) {
  if (flags_ & kQZ_MemStreamConsecutive) {
    std::memcpy(blocks_[0] + offset, in, count);
    return;
  }
  while (count > 0) {
    const size_t inBlock = offset % blockSize_;
    const size_t piece = std::min(count, blockSize_ - inBlock);
    std::memcpy(blocks_[static_cast<int>(offset / blockSize_)] + inBlock, in, piece);
    in += piece;
    offset += piece;
    count -= piece;
  }
}

size_t CQZ_MemoryStream::ReadNext(void* buffer, size_t count) {
  const std::lock_guard<std::mutex> hold(lock_);
  count = QZ_CountBefore(static_cast<int64_t>(dataSize_), position_, count);
  if (range_.active) count = QZ_CountBefore(range_.start + range_.size, position_, count);
  if (count == 0) return 0;
  CopyOut(static_cast<uint8_t*>(buffer), static_cast<size_t>(position_), count);
  position_ += static_cast<int64_t>(count);
  return count;
}

bool CQZ_MemoryStream::ReadAt(void* buffer, int64_t offset, size_t count) {
  const std::lock_guard<std::mutex> hold(lock_);
  int64_t absolute;
  if (!range_.Locate(offset, count, CQZ_StreamRange::kUnbounded, absolute)) return false;
  const auto start = static_cast<size_t>(absolute);
  if (count > dataSize_ || start > dataSize_ - count) return false;
  if (count > 0) CopyOut(static_cast<uint8_t*>(buffer), start, count);
  position_ = absolute + static_cast<int64_t>(count);
  return true;
}

bool CQZ_MemoryStream::GrowConsecutive(size_t end) {
  // Rounds up to whole blocks: with a block size of 4096, an end of 5000 gives 2 blocks, 8192
  // bytes.
  const size_t blockCount = end / blockSize_ + (end % blockSize_ != 0 ? 1 : 0);
  if (blockCount > std::numeric_limits<size_t>::max() / blockSize_) return false;
  const size_t newCapacity = blockCount * blockSize_;
  uint8_t* old = blocks_.IsEmpty() ? nullptr : blocks_[0];
  uint8_t* grown;
  if (flags_ & kQZ_MemStreamTakeOver) {
    grown = static_cast<uint8_t*>(QZ_Realloc(old, newCapacity, kQZ_AllocMayFail));
  } else {
    // A caller's buffer cannot be reallocated: the data move to a block of the stream's own.
    grown = static_cast<uint8_t*>(QZ_Alloc(newCapacity, kQZ_AllocMayFail));
    if (grown && old) std::memcpy(grown, old, capacity_);
  }
  // On failure the old block and the data stay as they were.
  if (!grown) return false;
  // Clears only the new tail. Writes may start past the end of the data, and the gap has to read
  // as zeros.
  std::memset(grown + capacity_, 0, newCapacity - capacity_);
  if (old) {
    blocks_[0] = grown;
  } else if (!blocks_.Add(grown)) {
    // Add is reached only when there was no block before, so freeing the new one puts the stream
    // back as it was.
    QZ_Free(grown);
    return false;
  }
  // From here on the block is the stream's own, even if it began with a borrowed buffer, which
  // stays with its owner. The next growth can therefore reallocate.
  flags_ |= kQZ_MemStreamTakeOver;
  capacity_ = newCapacity;
  return true;
}

// Adds blocks without moving earlier ones. If memory runs out midway, the blocks already added
// stay and count towards the capacity, while the data size is unchanged.
bool CQZ_MemoryStream::GrowBlocks(size_t end) {
  while (capacity_ < end) {
    auto* block = static_cast<uint8_t*>(QZ_Alloc(blockSize_, kQZ_AllocMayFail));
    if (!block) return false;
    std::memset(block, 0, blockSize_);
    if (!blocks_.Add(block)) {
      QZ_Free(block);
      return false;
    }
    capacity_ += blockSize_;
  }
  return true;
}

bool CQZ_MemoryStream::WriteAt(const void* buffer, int64_t offset, size_t count) {
  const std::lock_guard<std::mutex> hold(lock_);
  if (offset < 0 || (!buffer && count > 0)) return false;
  size_t start = static_cast<size_t>(offset);
  if (range_.active) {
    const auto rangeStart = static_cast<size_t>(range_.start);
    if (start > std::numeric_limits<size_t>::max() - rangeStart) return false;
    start += rangeStart;
  }
  if (count > std::numeric_limits<size_t>::max() - start) return false;
  const size_t end = start + count;
  if (end > capacity_) {
    const bool grown =
        (flags_ & kQZ_MemStreamConsecutive) ? GrowConsecutive(end) : GrowBlocks(end);
    if (!grown) return false;
  }
  if (count > 0) CopyIn(static_cast<const uint8_t*>(buffer), start, count);
  position_ = static_cast<int64_t>(end);
  dataSize_ = std::max(dataSize_, end);
  return true;
}

bool CQZ_MemoryStream::Commit() { return true; }

bool CQZ_MemoryStream::IsOneBlock() const {
  const std::lock_guard<std::mutex> hold(lock_);
  return (flags_ & kQZ_MemStreamConsecutive) != 0;
}

// Only prepares storage: the data size is untouched. A failed allocation is not reported, as a
// later write grows the stream anyway.
void CQZ_MemoryStream::Presize(size_t initialSize, size_t growSize) {
  const std::lock_guard<std::mutex> hold(lock_);
  const size_t newBlockSize = std::max(growSize, kQZ_MemoryStreamMinBlockSize);
  if (!(flags_ & kQZ_MemStreamConsecutive)) {
    // Existing blocks were cut at the old size.
    if (blocks_.IsEmpty()) blockSize_ = newBlockSize;
    return;
  }
  if (blocks_.IsEmpty()) {
    const size_t size = std::max(initialSize, kQZ_MemoryStreamMinBlockSize);
    auto* block = static_cast<uint8_t*>(QZ_Alloc(size, kQZ_AllocMayFail));
    if (block) {
      std::memset(block, 0, size);
      if (blocks_.Add(block)) {
        // An earlier AttachBlock may have left the flag off, and without it this block would not
        // be freed.
        flags_ |= kQZ_MemStreamTakeOver;
        capacity_ = size;
      } else {
        QZ_Free(block);
      }
    }
  }
  // In consecutive mode the block size is just the growth step, so it may change while data are
  // held.
  blockSize_ = newBlockSize;
}

// The pointer is used after the lock is gone, and in consecutive mode a later growth may move the
// block. In block mode it reaches only the first block's bytes.
uint8_t* CQZ_MemoryStream::FirstBlock() {
  const std::lock_guard<std::mutex> hold(lock_);
  return blocks_.IsEmpty() ? nullptr : blocks_[0];
}

void CQZ_MemoryStream::ForgetData() {
  capacity_ = 0;
  dataSize_ = 0;
  position_ = 0;
  range_.Reset();
}

void CQZ_MemoryStream::AttachBlock(uint8_t* buffer, size_t size, bool takeOver) {
  const std::lock_guard<std::mutex> hold(lock_);
  if (!(flags_ & kQZ_MemStreamConsecutive)) return;
  // Blocks the stream owns are freed, not forgotten.
  FreeBlocks();
  flags_ = kQZ_MemStreamConsecutive | (takeOver ? kQZ_MemStreamTakeOver : 0);
  ForgetData();
  if (buffer && size > 0 && blocks_.Add(buffer)) {
    capacity_ = size;
    dataSize_ = size;
  } else if (takeOver) {
    QZ_Free(buffer);
  }
}

void CQZ_MemoryStream::DetachBlock() {
  const std::lock_guard<std::mutex> hold(lock_);
  if (!(flags_ & kQZ_MemStreamConsecutive)) return;
  blocks_.RemoveAll();
  flags_ = kQZ_MemStreamTakeOver;
  ForgetData();
}

CQZ_StreamPtr<IQZ_MemoryStream> NewMemoryStream(bool consecutive) {
  return CQZ_StreamPtr<IQZ_MemoryStream>(new CQZ_MemoryStream(consecutive));
}

CQZ_StreamPtr<IQZ_MemoryStream> NewMemoryStream(uint8_t* buffer, size_t size, bool takeOver) {
  auto* stream = new CQZ_MemoryStream(buffer, size, takeOver);
  // With no stream object there is no destructor to free the buffer, so ownership is settled here.
  if (!stream && takeOver) QZ_Free(buffer);
  return CQZ_StreamPtr<IQZ_MemoryStream>(stream);
}
