#include "base/str_map.h"

#include <new>

CQZ_StrMap::CQZ_StrMap(int nodesPerBlock, int bucketCount, IQZ_Allocator* allocator)
    : pool_(sizeof(Node), nodesPerBlock, allocator),
      buckets_(bucketCount, kDefaultBuckets) {}

uint32_t CQZ_StrMap::HashKey(CQZ_ByteView key) {
  uint32_t hash = 0;
  for (int i = 0; i < key.GetLength(); ++i) hash = hash * 31 + key[i];
  return hash;
}

CQZ_StrMap::Node* CQZ_StrMap::Find(CQZ_ByteView key, uint32_t* bucket) const {
  *bucket = buckets_.Index(HashKey(key));
  for (Node* node = buckets_.Chain(*bucket); node; node = node->next) {
    if (node->key == key) return node;
  }
  return nullptr;
}

bool CQZ_StrMap::Lookup(CQZ_ByteView key, void** value) const {
  uint32_t bucket = 0;
  const Node* node = Find(key, &bucket);
  if (!node) return false;
  *value = node->value;
  return true;
}

void** CQZ_StrMap::GetSlot(CQZ_ByteView key) {
  uint32_t bucket = 0;
  if (Node* node = Find(key, &bucket)) return &node->value;
  if (!buckets_.Allocate(pool_.GetAllocator())) return nullptr;
  CQZ_ByteStr keyCopy(key);
  if (keyCopy.GetLength() != key.GetLength()) return nullptr;
  void* storage = pool_.Take();
  if (!storage) return nullptr;
  Node* node = new (storage) Node{buckets_.Head(bucket), bucket, std::move(keyCopy), nullptr};
  buckets_.Head(bucket) = node;
  ++count_;
  return &node->value;
}

bool CQZ_StrMap::SetAt(CQZ_ByteView key, void* value) {
  void** slot = GetSlot(key);
  if (!slot) return false;
  *slot = value;
  return true;
}

bool CQZ_StrMap::Remove(CQZ_ByteView key) {
  if (!buckets_.IsAllocated()) return false;
  for (Node** link = &buckets_.Head(buckets_.Index(HashKey(key))); *link;
       link = &(*link)->next) {
    Node* node = *link;
    if (node->key != key) continue;
    *link = node->next;
    node->~Node();
    pool_.Give(node);
    if (--count_ == 0) RemoveAll();
    return true;
  }
  return false;
}

void CQZ_StrMap::RemoveAll() {
  buckets_.ForEachNode([](Node* node) { node->~Node(); });
  buckets_.Free(pool_.GetAllocator());
  pool_.FreeAll();
  count_ = 0;
}

QZ_Position CQZ_StrMap::GetStartPosition() const {
  return count_ ? buckets_.FirstFrom(0) : nullptr;
}

void CQZ_StrMap::GetNext(QZ_Position& pos, CQZ_ByteStr* key, void** value) const {
  const auto* node = static_cast<const Node*>(pos);
  *key = node->key;
  *value = node->value;
  pos = node->next ? node->next : buckets_.FirstFrom(node->bucket + 1);
}
