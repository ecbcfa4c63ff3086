#include "base/ptr_map.h"

CQZ_PtrMap::CQZ_PtrMap(int nodesPerBlock, int bucketCount, IQZ_Allocator* allocator)
    : pool_(sizeof(Node), nodesPerBlock, allocator),
      buckets_(bucketCount, kDefaultBuckets) {}

uint32_t CQZ_PtrMap::HashKey(const void* key) {
  const auto k = reinterpret_cast<uintptr_t>(key);
  return static_cast<uint32_t>((k & 0xFFFF) * 1313 + (k >> 16));
}

CQZ_PtrMap::Node* CQZ_PtrMap::Find(const void* key, uint32_t* bucket) const {
  *bucket = buckets_.Index(HashKey(key));
  for (Node* node = buckets_.Chain(*bucket); node; node = node->next) {
    if (node->key == key) return node;
  }
  return nullptr;
}

bool CQZ_PtrMap::Lookup(const void* key, void** value) const {
  uint32_t bucket = 0;
  const Node* node = Find(key, &bucket);
  if (!node) return false;
  *value = node->value;
  return true;
}

void** CQZ_PtrMap::GetSlot(const void* key) {
  uint32_t bucket = 0;
  if (Node* node = Find(key, &bucket)) return &node->value;
  if (!buckets_.Allocate(pool_.GetAllocator())) return nullptr;
  auto* node = static_cast<Node*>(pool_.Take());
  if (!node) return nullptr;
  node->key = key;
  node->value = nullptr;
  node->next = buckets_.Head(bucket);
  buckets_.Head(bucket) = node;
  ++count_;
  return &node->value;
}

bool CQZ_PtrMap::SetAt(const void* key, void* value) {
  void** slot = GetSlot(key);
  if (!slot) return false;
  *slot = value;
  return true;
}

bool CQZ_PtrMap::Remove(const void* key) {
  if (!buckets_.IsAllocated()) return false;
  for (Node** link = &buckets_.Head(buckets_.Index(HashKey(key))); *link;
       link = &(*link)->next) {
    Node* node = *link;
    if (node->key != key) continue;
    *link = node->next;
    pool_.Give(node);
    if (--count_ == 0) RemoveAll();
    return true;
  }
  return false;
}

void CQZ_PtrMap::RemoveAll() {
  buckets_.Free(pool_.GetAllocator());
  pool_.FreeAll();
  count_ = 0;
}

QZ_Position CQZ_PtrMap::GetStartPosition() const {
  return count_ ? buckets_.FirstFrom(0) : nullptr;
}

void CQZ_PtrMap::GetNext(QZ_Position& pos, void** key, void** value) const {
  const auto* node = static_cast<const Node*>(pos);
  *key = const_cast<void*>(node->key);
  *value = node->value;
  pos = node->next ? node->next
                   : buckets_.FirstFrom(buckets_.Index(HashKey(node->key)) + 1);
}
