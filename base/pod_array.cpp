/*
 * Manages one block of raw element bytes. Allocation and growth run through SetSize, which
 * InsertAt and Copy call before they move or copy bytes; RemoveAt lowers the size and keeps the
 * capacity. When data_ is null, size and capacity are both 0. A call that grows the array may move
 * the block, so pointers into it must be fetched again afterwards.
 */
#include "base/pod_array.h"

#include <algorithm>
#include <utility>

namespace {

constexpr int kMinAutoStep = 4;
constexpr int kMaxAutoStep = 1024;

}  // namespace

// The fallback to 4 also keeps GetMaxSize from dividing by zero.
CQZ_PodArray::CQZ_PodArray(uint32_t elementSize, IQZ_Allocator* allocator)
    : allocator_(allocator),
      elementSize_(elementSize == 0 || elementSize > kQZ_PodArrayMaxBytes ? 4 : elementSize) {}

CQZ_PodArray::CQZ_PodArray(CQZ_PodArray&& other) noexcept
    : allocator_(other.allocator_),
      data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      capacity_(std::exchange(other.capacity_, 0)),
      growStep_(other.growStep_),
      elementSize_(other.elementSize_) {}

CQZ_PodArray& CQZ_PodArray::operator=(CQZ_PodArray&& other) noexcept {
  if (this != &other) {
    // Must run before allocator_ changes, because the old block goes back to the allocator it came
    // from.
    FreeStorage();
    allocator_ = other.allocator_;
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
    capacity_ = std::exchange(other.capacity_, 0);
    growStep_ = other.growStep_;
    elementSize_ = other.elementSize_;
  }
  return *this;
}

void CQZ_PodArray::FreeStorage() {
  QZ_FreeWith(allocator_, data_);
  data_ = nullptr;
  size_ = 0;
  capacity_ = 0;
}

bool CQZ_PodArray::SetSize(int size, int growStep) {
  if (growStep >= 0) growStep_ = growStep;
  if (size < 0 || size > GetMaxSize()) {
    FreeStorage();
    return false;
  }
  if (size == 0) {
    FreeStorage();
    return true;
  }
  const size_t unit = elementSize_;
  if (!data_) {
    data_ = static_cast<uint8_t*>(
        QZ_AllocWith(allocator_, static_cast<size_t>(size) * unit, kQZ_AllocMayFail));
    if (!data_) return false;
    std::memset(data_, 0, static_cast<size_t>(size) * unit);
    size_ = size;
    capacity_ = size;
    return true;
  }
  if (size > capacity_) {
    // Automatic step with size and capacity 100: 100 / 8 = 12, so asking for 101 gives capacity
    // 112, while asking for 500 gives 500.
    const int step = growStep_ ? growStep_ : std::clamp(size_ / 8, kMinAutoStep, kMaxAutoStep);
    const int capacity =
        std::max(static_cast<int>(std::min<int64_t>(int64_t{capacity_} + step, GetMaxSize())),
                 size);
    auto* grown = static_cast<uint8_t*>(QZ_ReallocWith(
        allocator_, data_, static_cast<size_t>(capacity) * unit, kQZ_AllocMayFail));
    // On failure the members still describe the old block and size.
    if (!grown) return false;
    data_ = grown;
    capacity_ = capacity;
  }
  // Slots below the capacity can hold bytes of removed elements, so they are cleared here too.
  if (size > size_) {
    std::memset(data_ + static_cast<size_t>(size_) * unit, 0,
                static_cast<size_t>(size - size_) * unit);
  }
  size_ = size;
  return true;
}

bool CQZ_PodArray::InsertAt(int index, int count) {
  if (index < 0 || count <= 0) return false;
  if (index >= size_) {
    // Subtracting instead of adding avoids int overflow. With size 3, inserting 2 at index 5 gives
    // size 7.
    if (index > GetMaxSize() - count) return false;
    return SetSize(index + count);
  }
  if (size_ > GetMaxSize() - count) return false;
  const int oldSize = size_;
  if (!SetSize(size_ + count)) return false;
  const size_t unit = elementSize_;
  // Computed after SetSize, which may have moved the block.
  uint8_t* at = data_ + static_cast<size_t>(index) * unit;
  std::memmove(at + static_cast<size_t>(count) * unit, at,
               static_cast<size_t>(oldSize - index) * unit);
  std::memset(at, 0, static_cast<size_t>(count) * unit);
  return true;
}

bool CQZ_PodArray::RemoveAt(int index, int count) {
  if (index < 0 || count <= 0 || index >= size_) return false;
  // With size 5, removing 10 from index 3 cuts count to 2 and moves no bytes.
  count = std::min(count, size_ - index);
  const size_t unit = elementSize_;
  uint8_t* at = data_ + static_cast<size_t>(index) * unit;
  std::memmove(at, at + static_cast<size_t>(count) * unit,
               static_cast<size_t>(size_ - index - count) * unit);
  size_ -= count;
  return true;
}

void* CQZ_PodArray::GetAt(int i) {
  if (i < 0 || i >= size_) return nullptr;
  return data_ + static_cast<size_t>(i) * elementSize_;
}

const void* CQZ_PodArray::GetAt(int i) const {
  if (i < 0 || i >= size_) return nullptr;
  return data_ + static_cast<size_t>(i) * elementSize_;
}

bool CQZ_PodArray::Copy(const CQZ_PodArray& other) {
  if (&other == this) return true;
  if (other.elementSize_ != elementSize_) return false;
  if (!SetSize(other.size_)) return false;
  if (size_ > 0) std::memcpy(data_, other.data_, static_cast<size_t>(size_) * elementSize_);
  return true;
}
