// The bucket table of the chained hash maps, allocated on the first insertion.
#pragma once

#include <cstdint>
#include <cstring>

#include "base/mem_mgr.h"

// Node is any struct whose member `next` chains a bucket. The allocator is the map's node
// pool's, passed in so that the table holds no second copy of it.
template <typename Node>
class CQZ_HashBuckets {
 public:
  CQZ_HashBuckets(int count, int defaultCount)
      : count_(count > 0 ? static_cast<uint32_t>(count) : static_cast<uint32_t>(defaultCount)) {}
  CQZ_HashBuckets(const CQZ_HashBuckets&) = delete;
  CQZ_HashBuckets& operator=(const CQZ_HashBuckets&) = delete;

  uint32_t Index(uint32_t hash) const { return hash % count_; }
  bool IsAllocated() const { return table_ != nullptr; }
  // The chain of bucket `index`; the table must be allocated.
  Node*& Head(uint32_t index) { return table_[index]; }
  Node* Chain(uint32_t index) const { return table_ ? table_[index] : nullptr; }

  // False when memory runs out.
  bool Allocate(IQZ_Allocator* allocator) {
    if (table_) return true;
    table_ = static_cast<Node**>(
        QZ_AllocWith(allocator, sizeof(Node*) * count_, kQZ_AllocMayFail));
    if (!table_) return false;
    std::memset(table_, 0, sizeof(Node*) * count_);
    return true;
  }
  void Free(IQZ_Allocator* allocator) {
    QZ_FreeWith(allocator, table_);
    table_ = nullptr;
  }

  // The first node of bucket `index` or of a later one; null past the last.
  const Node* FirstFrom(uint32_t index) const {
    if (!table_) return nullptr;
    for (; index < count_; ++index) {
      if (table_[index]) return table_[index];
    }
    return nullptr;
  }

  template <typename Visit>
  void ForEachNode(Visit visit) {
    if (!table_) return;
    for (uint32_t index = 0; index < count_; ++index) {
      for (Node* node = table_[index]; node;) {
        Node* next = node->next;
        visit(node);
        node = next;
      }
    }
  }

 private:
  Node** table_ = nullptr;
  uint32_t count_;
};
