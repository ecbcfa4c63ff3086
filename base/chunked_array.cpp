#include "base/chunked_array.h"

#include <climits>
#include <cstring>

CQZ_ChunkedArray::CQZ_ChunkedArray(uint32_t elementSize, uint16_t elementsPerChunk,
                                   uint8_t fanOut, IQZ_Allocator* allocator)
    : allocator_(allocator),
      elementSize_(elementSize ? elementSize : 1),
      perChunk_(elementsPerChunk ? elementsPerChunk : 1),
      fanOut_(fanOut < 2 ? 2 : fanOut) {}

int64_t CQZ_ChunkedArray::TreeCapacity() const {
  int64_t capacity = perChunk_;
  for (int level = 0; level < depth_; ++level) capacity *= fanOut_;
  return capacity;
}

void* CQZ_ChunkedArray::Add() {
  if (count_ == INT_MAX) return nullptr;
  const size_t chunkBytes = static_cast<size_t>(perChunk_) * elementSize_;
  if (count_ % perChunk_ != 0) return ElementAt(count_++);
  if (count_ > 0 && count_ == TreeCapacity()) {
    // Full: a new index level goes above the root.
    auto** top = static_cast<void**>(QZ_AllocWith(allocator_, sizeof(void*) * fanOut_, 0));
    if (!top) return nullptr;
    std::memset(top, 0, sizeof(void*) * fanOut_);
    top[0] = root_;
    root_ = top;
    ++depth_;
  }
  void* chunk = QZ_AllocWith(allocator_, chunkBytes, 0);
  if (!chunk) return nullptr;
  std::memset(chunk, 0, chunkBytes);
  // Walk down to the chunk's slot, creating missing index nodes.
  void** link = &root_;
  int64_t span = TreeCapacity();
  int64_t index = count_;
  for (int level = depth_; level > 0; --level) {
    span /= fanOut_;
    if (!*link) {
      auto** node = static_cast<void**>(QZ_AllocWith(allocator_, sizeof(void*) * fanOut_, 0));
      if (!node) {
        QZ_FreeWith(allocator_, chunk);
        return nullptr;
      }
      std::memset(node, 0, sizeof(void*) * fanOut_);
      *link = node;
    }
    link = &static_cast<void**>(*link)[index / span];
    index %= span;
  }
  *link = chunk;
  ++count_;
  return chunk;
}

void* CQZ_ChunkedArray::GetAt(int i) const {
  return i < 0 || i >= count_ ? nullptr : ElementAt(i);
}

void* CQZ_ChunkedArray::ElementAt(int i) const {
  void* node = root_;
  int64_t span = TreeCapacity();
  int64_t index = i;
  for (int level = depth_; level > 0; --level) {
    span /= fanOut_;
    node = static_cast<void**>(node)[index / span];
    index %= span;
  }
  return static_cast<uint8_t*>(node) + static_cast<size_t>(index) * elementSize_;
}

void CQZ_ChunkedArray::FreeTree(void* node, int depth) {
  if (!node) return;
  if (depth > 0) {
    auto** children = static_cast<void**>(node);
    for (int i = 0; i < fanOut_; ++i) FreeTree(children[i], depth - 1);
  }
  QZ_FreeWith(allocator_, node);
}

void CQZ_ChunkedArray::RemoveAll() {
  FreeTree(root_, depth_);
  root_ = nullptr;
  depth_ = 0;
  count_ = 0;
}

