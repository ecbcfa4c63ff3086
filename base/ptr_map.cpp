/*
 * Hashes the key's address bits to a bucket and searches that bucket's chain by pointer equality.
 * The bucket table is allocated at the first insertion, and nodes come from the pool; both are
 * released together once the last entry is removed. SetAt builds on GetSlot, which finds or
 * creates the node.
 */
#include "base/ptr_map.h"

#include <cstring>

CQZ_PtrMap::CQZ_PtrMap(int nodesPerBlock, int bucketCount, IQZ_Allocator* allocator)
    : pool_(sizeof(Node), nodesPerBlock, allocator),
      bucketCount_(bucketCount > 0 ? static_cast<uint32_t>(bucketCount) : kDefaultBuckets) {}

uint32_t CQZ_PtrMap::HashKey(const void* key) {
  const auto k = reinterpret_cast<uintptr_t>(key);
  // Key 0x20003 gives 3 * 1313 + 2 = 3941, which is bucket 5 of 16.
  return static_cast<uint32_t>((k & 0xFFFF) * 1313 + (k >> 16));
}

CQZ_PtrMap::Node* CQZ_PtrMap::Find(const void* key, uint32_t* bucket) const {
  *bucket = HashKey(key) % bucketCount_;
  // The bucket index is already set here, so GetSlot can use it after creating the table.
  if (!buckets_) return nullptr;
  for (Node* node = buckets_[*bucket]; node; node = node->next) {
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
  if (!buckets_) {
    buckets_ = static_cast<Node**>(QZ_AllocWith(
        pool_.GetAllocator(), sizeof(Node*) * bucketCount_, kQZ_AllocMayFail));
    if (!buckets_) return nullptr;
    std::memset(buckets_, 0, sizeof(Node*) * bucketCount_);
  }
  auto* node = static_cast<Node*>(pool_.Take());
  if (!node) return nullptr;
  node->key = key;
  node->value = nullptr;
  node->next = buckets_[bucket];
  buckets_[bucket] = node;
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
  if (!buckets_) return false;
  // link addresses the pointer that leads to the node, so the chain head needs no special case.
  for (Node** link = &buckets_[HashKey(key) % bucketCount_]; *link; link = &(*link)->next) {
    Node* node = *link;
    if (node->key != key) continue;
    *link = node->next;
    pool_.Give(node);
    // RemoveAll frees the table that link points into, so the loop must not continue after it.
    if (--count_ == 0) RemoveAll();
    return true;
  }
  return false;
}

void CQZ_PtrMap::RemoveAll() {
  QZ_FreeWith(pool_.GetAllocator(), buckets_);
  buckets_ = nullptr;
  pool_.FreeAll();
  count_ = 0;
}

QZ_Position CQZ_PtrMap::FirstFrom(uint32_t bucket) const {
  if (!buckets_) return nullptr;
  for (; bucket < bucketCount_; ++bucket) {
    if (buckets_[bucket]) return buckets_[bucket];
  }
  return nullptr;
}

QZ_Position CQZ_PtrMap::GetStartPosition() const { return count_ ? FirstFrom(0) : nullptr; }

void CQZ_PtrMap::GetNext(QZ_Position& pos, void** key, void** value) const {
  const auto* node = static_cast<const Node*>(pos);
  *key = const_cast<void*>(node->key);
  *value = node->value;
  // The node doesn't store its bucket, so the key is hashed again to resume at the following
  // bucket.
  pos = node->next ? node->next : FirstFrom(HashKey(node->key) % bucketCount_ + 1);
}
