/*
 * Maps byte strings to pointers with chained buckets, where each node owns a copy of its key.
 * Nodes are raw pool storage, so they are constructed in place when inserted and destroyed
 * explicitly before the storage goes back. The bucket table appears with the first insertion and
 * goes away with the last removal. Lookups compare whole keys, since different keys may share a
 * bucket.
 */
#include "base/str_map.h"

#include <cstring>
#include <new>

CQZ_StrMap::CQZ_StrMap(int nodesPerBlock, int bucketCount, IQZ_Allocator* allocator)
    : pool_(sizeof(Node), nodesPerBlock, allocator),
      bucketCount_(bucketCount > 0 ? static_cast<uint32_t>(bucketCount) : kDefaultBuckets) {}

uint32_t CQZ_StrMap::HashKey(CQZ_ByteView key) {
  uint32_t hash = 0;
  // The key "ab" gives 97 * 31 + 98 = 3105, bucket 1 of 16; overflow wraps modulo 2^32.
  for (int i = 0; i < key.GetLength(); ++i) hash = hash * 31 + key[i];
  return hash;
}

CQZ_StrMap::Node* CQZ_StrMap::Find(CQZ_ByteView key, uint32_t* bucket) const {
  *bucket = HashKey(key) % bucketCount_;
  if (!buckets_) return nullptr;
  for (Node* node = buckets_[*bucket]; node; node = node->next) {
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
  if (!buckets_) {
    buckets_ = static_cast<Node**>(QZ_AllocWith(
        pool_.GetAllocator(), sizeof(Node*) * bucketCount_, kQZ_AllocMayFail));
    if (!buckets_) return nullptr;
    std::memset(buckets_, 0, sizeof(Node*) * bucketCount_);
  }
  CQZ_ByteStr keyCopy(key);
  // A length mismatch counts as a failed copy. Testing this before taking a node leaves nothing to
  // give back.
  if (keyCopy.GetLength() != key.GetLength()) return nullptr;
  void* storage = pool_.Take();
  if (!storage) return nullptr;
  // The new node goes to the front of its chain; its bucket is kept so GetNext needn't hash again.
  Node* node = new (storage) Node{buckets_[bucket], bucket, std::move(keyCopy), nullptr};
  buckets_[bucket] = node;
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
  if (!buckets_) return false;
  for (Node** link = &buckets_[HashKey(key) % bucketCount_]; *link; link = &(*link)->next) {
    Node* node = *link;
    if (node->key != key) continue;
    *link = node->next;
    node->~Node();
    pool_.Give(node);
    // The node is already unlinked, so RemoveAll won't destroy it twice.
    if (--count_ == 0) RemoveAll();
    return true;
  }
  return false;
}

void CQZ_StrMap::RemoveAll() {
  if (buckets_) {
    for (uint32_t bucket = 0; bucket < bucketCount_; ++bucket) {
      for (Node* node = buckets_[bucket]; node;) {
        // Read before the destructor ends the node's lifetime.
        Node* next = node->next;
        node->~Node();
        node = next;
      }
    }
  }
  QZ_FreeWith(pool_.GetAllocator(), buckets_);
  buckets_ = nullptr;
  pool_.FreeAll();
  count_ = 0;
}

QZ_Position CQZ_StrMap::FirstFrom(uint32_t bucket) const {
  if (!buckets_) return nullptr;
  for (; bucket < bucketCount_; ++bucket) {
    if (buckets_[bucket]) return buckets_[bucket];
  }
  return nullptr;
}

QZ_Position CQZ_StrMap::GetStartPosition() const { return count_ ? FirstFrom(0) : nullptr; }

void CQZ_StrMap::GetNext(QZ_Position& pos, CQZ_ByteStr* key, void** value) const {
  const auto* node = static_cast<const Node*>(pos);
  *key = node->key;
  *value = node->value;
  // Past the last bucket, FirstFrom returns null and ends the iteration.
  pos = node->next ? node->next : FirstFrom(node->bucket + 1);
}
