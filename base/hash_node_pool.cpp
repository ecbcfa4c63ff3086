#include "base/hash_node_pool.h"

#include <cstdint>

namespace {

void*& Link(void* p) { return *static_cast<void**>(p); }

}  // namespace

CQZ_HashNodePool::CQZ_HashNodePool(size_t nodeSize, int nodesPerBlock, IQZ_Allocator* allocator)
    : allocator_(allocator),
      // Free nodes hold the list link, and every node of a block stays pointer-aligned.
      nodeSize_((nodeSize < sizeof(void*) ? sizeof(void*) : nodeSize + sizeof(void*) - 1) /
                sizeof(void*) * sizeof(void*)),
      nodesPerBlock_(nodesPerBlock < 1 ? 1 : nodesPerBlock) {}

void* CQZ_HashNodePool::Take() {
  if (!freeList_) {
    const size_t count = static_cast<size_t>(nodesPerBlock_);
    if (count > (kQZ_MaxCountedBytes - sizeof(void*)) / nodeSize_) return nullptr;
    auto* block = static_cast<uint8_t*>(
        QZ_AllocWith(allocator_, sizeof(void*) + count * nodeSize_, kQZ_AllocMayFail));
    if (!block) return nullptr;
    Link(block) = blocks_;
    blocks_ = block;
    // Last node first so that the list hands nodes out in address order.
    for (size_t i = count; i-- > 0;) Give(block + sizeof(void*) + i * nodeSize_);
  }
  void* node = freeList_;
  freeList_ = Link(node);
  return node;
}

void CQZ_HashNodePool::Give(void* node) {
  Link(node) = freeList_;
  freeList_ = node;
}

void CQZ_HashNodePool::FreeAll() {
  while (blocks_) {
    void* next = Link(blocks_);
    QZ_FreeWith(allocator_, blocks_);
    blocks_ = next;
  }
  freeList_ = nullptr;
}
