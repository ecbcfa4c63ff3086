// Array of fixed-size elements stored in chunks under an index tree; elements never move.
#pragma once

#include <cstdint>

#include "base/mem_mgr.h"

class CQZ_ChunkedArray {
 public:
  // The shape used by CQZ_CompactStrMap: 16 elements per chunk, 4 pointers per index node.
  static constexpr uint16_t kDefaultPerChunk = 16;
  static constexpr uint8_t kDefaultFanOut = 4;

  // `elementsPerChunk` below 1 becomes 1 and `fanOut` below 2 becomes 2.
  explicit CQZ_ChunkedArray(uint32_t elementSize, uint16_t elementsPerChunk = kDefaultPerChunk,
                            uint8_t fanOut = kDefaultFanOut, IQZ_Allocator* allocator = nullptr);
  ~CQZ_ChunkedArray() { RemoveAll(); }
  CQZ_ChunkedArray(const CQZ_ChunkedArray&) = delete;
  CQZ_ChunkedArray& operator=(const CQZ_ChunkedArray&) = delete;

  int GetCount() const { return count_; }
  uint32_t GetElementSize() const { return elementSize_; }

  // Appends an element and returns its zero-filled storage; null when memory runs out.
  void* Add();
  // Element i, or null when i is outside 0..count-1.
  void* GetAt(int i) const;
  // Calls `visit(void* element)` for each element in order until it returns false; returns
  // false when a call did.
  template <typename Visitor>
  bool Visit(Visitor&& visit) const {
    for (int i = 0; i < count_; ++i) {
      if (!visit(ElementAt(i))) return false;
    }
    return true;
  }
  // Frees every element, chunk and index node.
  void RemoveAll();

 private:
  // Elements that the tree of the current depth can hold.
  int64_t TreeCapacity() const;
  // Element i of an allocated chunk, without range check.
  void* ElementAt(int i) const;
  void FreeTree(void* node, int depth);

  IQZ_Allocator* allocator_;
  uint32_t elementSize_;
  uint16_t perChunk_;
  uint8_t fanOut_;
  uint8_t depth_ = 0;  // 0: the root is a single chunk
  int count_ = 0;
  void* root_ = nullptr;
};
