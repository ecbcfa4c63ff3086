// Node storage shared by the chained hash maps: nodes are carved from blocks of a fixed number
// of nodes, each block carrying one extra pointer that chains the blocks; freed nodes are kept
// on a free list for reuse.
#pragma once

#include <cstddef>

#include "base/mem_mgr.h"

class CQZ_HashNodePool {
 public:
  CQZ_HashNodePool(size_t nodeSize, int nodesPerBlock, IQZ_Allocator* allocator);
  ~CQZ_HashNodePool() { FreeAll(); }
  CQZ_HashNodePool(const CQZ_HashNodePool&) = delete;
  CQZ_HashNodePool& operator=(const CQZ_HashNodePool&) = delete;

  // Uninitialised storage for one node; null when memory runs out.
  void* Take();
  // Returns a node to the free list.
  void Give(void* node);
  // Frees every block; nodes taken earlier become invalid.
  void FreeAll();

  IQZ_Allocator* GetAllocator() const { return allocator_; }

 private:
  IQZ_Allocator* allocator_;
  size_t nodeSize_;
  int nodesPerBlock_;
  void* blocks_ = nullptr;    // chained through each block's first pointer
  void* freeList_ = nullptr;  // chained through each free node's first pointer
};
