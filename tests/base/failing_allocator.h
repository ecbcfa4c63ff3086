// Test helper: installs an allocator in the memory manager that fails on demand.
#pragma once

#include <cstdlib>

#include "base/mem_mgr.h"

// Serves the memory manager for exactly as long as the object lives, with blocks from the C heap.
// Each request is recorded before it is granted or refused, so lastFlags and lastSize also
// describe refused requests.
class CFailingAllocator : public IQZ_Allocator {
 public:
  CFailingAllocator() { CQZ_MemMgr::Get().SetAllocator(this); }
  ~CFailingAllocator() { CQZ_MemMgr::Get().SetAllocator(nullptr); }
  CFailingAllocator(const CFailingAllocator&) = delete;
  CFailingAllocator& operator=(const CFailingAllocator&) = delete;

  void* Alloc(size_t size, uint32_t flags) override {
    lastFlags = flags;
    lastSize = size;
    return failing ? nullptr : std::malloc(size);
  }
  void* Realloc(void* block, size_t size, uint32_t flags) override {
    lastFlags = flags;
    lastSize = size;
    // A refusal leaves the old block untouched, just as a failed realloc does, so the caller still
    // owns it.
    return failing ? nullptr : std::realloc(block, size);
  }
  void Free(void* block, uint32_t) override { std::free(block); }

  bool failing = false;
  uint32_t lastFlags = 0;
  size_t lastSize = 0;
};
