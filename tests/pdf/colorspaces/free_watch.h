// Watches the memory manager for the free of one block, to see a cache let go of an entry.
#pragma once

#include "base/mem_mgr.h"

class FreeWatch final : public IQZ_MemObserver {
 public:
  explicit FreeWatch(const void* block) : block_(block) { CQZ_MemMgr::Get().SetObserver(this); }
  ~FreeWatch() { CQZ_MemMgr::Get().SetObserver(nullptr); }
  FreeWatch(const FreeWatch&) = delete;
  FreeWatch& operator=(const FreeWatch&) = delete;

  void OnAlloc(void*, size_t) override {}
  void OnRealloc(void*, void*, size_t) override {}
  void OnFree(void* block) override { freed += block == block_ ? 1 : 0; }

  int freed = 0;

 private:
  const void* block_;
};
