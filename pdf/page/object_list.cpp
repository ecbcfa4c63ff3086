/*
 * Links page objects through nodes carved out of blocks, with the unused nodes chained by `next`
 * from `free_`. Push takes a node from that chain and DeleteAt puts it back. Nodes never move
 * while their block lives, which keeps positions stable.
 */
#include "pdf/page/object_list.h"

#include "pdf/page/page_limits.h"

CPDF_ObjectList::~CPDF_ObjectList() { Clear(); }

CPDF_ObjectPos CPDF_ObjectList::Push(std::unique_ptr<CPDF_PageObject> object) {
  if (!object) return nullptr;
  // A block serves 128 pushes; with no deletions, push 129 allocates the second.
  if (!free_) {
    CQZ_UniqueBlock<CPDF_ObjectNode> block(QZ_AllocN<CPDF_ObjectNode>(kObjectListBlockNodes));
    if (!block) return nullptr;
    CPDF_ObjectNode* nodes = block.get();
    for (size_t i = 0; i < kObjectListBlockNodes; ++i) {
      nodes[i] = {i + 1 < kObjectListBlockNodes ? &nodes[i + 1] : nullptr, nullptr, nullptr};
    }
    blocks_.push_back(std::move(block));
    free_ = nodes;
  }
  CPDF_ObjectNode* node = free_;
  free_ = node->next;
  *node = {nullptr, tail_, object.release()};
  if (tail_) {
    tail_->next = node;
  } else {
    head_ = node;
  }
  tail_ = node;
  ++count_;
  return node;
}

void CPDF_ObjectList::DeleteAt(CPDF_ObjectPos pos) {
  if (!pos) return;
  delete pos->object;
  (pos->prev ? pos->prev->next : head_) = pos->next;
  (pos->next ? pos->next->prev : tail_) = pos->prev;
  *pos = {free_, nullptr, nullptr};
  free_ = pos;
  // `free_` points into the blocks, so it must be null before they go, or the next push would use
  // freed memory.
  if (--count_ == 0) {
    free_ = nullptr;
    blocks_.clear();
  }
}

void CPDF_ObjectList::Clear() {
  for (CPDF_ObjectNode* node = head_; node; node = node->next) delete node->object;
  head_ = tail_ = free_ = nullptr;
  count_ = 0;
  blocks_.clear();
}
