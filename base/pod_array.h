// Growable array of plain fixed-size elements; storage moves when it grows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "base/mem_mgr.h"

// Elements may not be larger than this; bigger sizes are replaced by 4.
inline constexpr uint32_t kQZ_PodArrayMaxBytes = 0x10000000;

class CQZ_PodArray {
 public:
  // `elementSize` 0 or above kQZ_PodArrayMaxBytes becomes 4.
  explicit CQZ_PodArray(uint32_t elementSize, IQZ_Allocator* allocator = nullptr);
  ~CQZ_PodArray() { FreeStorage(); }
  CQZ_PodArray(const CQZ_PodArray&) = delete;
  CQZ_PodArray& operator=(const CQZ_PodArray&) = delete;
  CQZ_PodArray(CQZ_PodArray&& other) noexcept;
  CQZ_PodArray& operator=(CQZ_PodArray&& other) noexcept;

  int GetSize() const { return size_; }
  int GetCapacity() const { return capacity_; }
  uint32_t GetElementSize() const { return elementSize_; }
  // kQZ_PodArrayMaxBytes / element size.
  int GetMaxSize() const { return static_cast<int>(kQZ_PodArrayMaxBytes / elementSize_); }
  void* Data() { return data_; }
  const void* Data() const { return data_; }

  // Sets the size; new elements are zero. Negative or above the maximum frees the storage
  // and fails; 0 frees the storage. Growing past the capacity adds the grow step (automatic
  // when 0: size / 8 clamped to 4..1024) or goes straight to `size` when that is more.
  // `growStep` >= 0 also sets a new grow step.
  bool SetSize(int size, int growStep = -1);
  // Inserts `count` zeroed elements before `index`; an index past the end grows the array to
  // index + count.
  bool InsertAt(int index, int count);
  // Removes `count` elements from `index` (cut to the end).
  bool RemoveAt(int index, int count = 1);
  void RemoveAll() { SetSize(0); }
  // Element i, or null when i is outside 0..size-1.
  void* GetAt(int i);
  const void* GetAt(int i) const;
  // Copies the elements of `other`; fails when the element sizes differ or memory runs out.
  bool Copy(const CQZ_PodArray& other);

 private:
  void FreeStorage();

  IQZ_Allocator* allocator_;
  uint8_t* data_ = nullptr;
  int size_ = 0;
  int capacity_ = 0;
  int growStep_ = 0;
  uint32_t elementSize_;
};

// Typed view of CQZ_PodArray for trivially copyable T.
template <typename T>
class CQZ_PodArrayOf {
  static_assert(std::is_trivially_copyable_v<T>, "CQZ_PodArrayOf holds plain data only");

 public:
  explicit CQZ_PodArrayOf(IQZ_Allocator* allocator = nullptr) : array_(sizeof(T), allocator) {}

  int GetSize() const { return array_.GetSize(); }
  bool IsEmpty() const { return array_.GetSize() == 0; }
  T* Data() { return static_cast<T*>(array_.Data()); }
  const T* Data() const { return static_cast<const T*>(array_.Data()); }
  T* begin() { return Data(); }
  T* end() { return Data() + GetSize(); }
  const T* begin() const { return Data(); }
  const T* end() const { return Data() + GetSize(); }

  // Element i; i must be within 0..size-1.
  T& operator[](int i) { return Data()[i]; }
  const T& operator[](int i) const { return Data()[i]; }
  // Element i, or null when out of range.
  T* GetAt(int i) { return static_cast<T*>(array_.GetAt(i)); }
  const T* GetAt(int i) const { return static_cast<const T*>(array_.GetAt(i)); }

  bool SetSize(int size, int growStep = -1) { return array_.SetSize(size, growStep); }
  // Appends one element; false when memory runs out.
  bool Add(const T& value) {
    const int index = GetSize();
    if (!array_.SetSize(index + 1)) return false;
    std::memcpy(array_.GetAt(index), &value, sizeof(T));
    return true;
  }
  bool InsertAt(int index, const T& value) {
    if (index < 0 || !array_.InsertAt(index, 1)) return false;
    std::memcpy(array_.GetAt(index), &value, sizeof(T));
    return true;
  }
  bool RemoveAt(int index, int count = 1) { return array_.RemoveAt(index, count); }
  void RemoveAll() { array_.RemoveAll(); }
  bool Copy(const CQZ_PodArrayOf& other) { return array_.Copy(other.array_); }

  CQZ_PodArray& Untyped() { return array_; }
  const CQZ_PodArray& Untyped() const { return array_; }

 private:
  CQZ_PodArray array_;
};
