// What the pointer and the string map share: a chained hash map from keys to pointer-sized
// values, its nodes carved from a CQZ_HashNodePool and chained in CQZ_HashBuckets, the bucket
// table allocated on the first insertion and freed with the last entry.
#pragma once

#include <cstdint>
#include <new>
#include <type_traits>
#include <utility>

#include "base/hash_buckets.h"
#include "base/hash_node_pool.h"

// Iteration token of the maps: null before the first and after the last entry.
using QZ_Position = const void*;

// `Derived` gives `static uint32_t HashKey(KeyArg)`. A node keeps a `Key` made from the KeyArg
// it was inserted with and compares it with the KeyArg of a look-up by ==.
template <typename Derived, typename Key, typename KeyArg>
class CQZ_ChainedMap {
 public:
  static constexpr int kDefaultBuckets = 16;
  static constexpr int kDefaultNodesPerBlock = 10;

  explicit CQZ_ChainedMap(int nodesPerBlock = kDefaultNodesPerBlock,
                          int bucketCount = kDefaultBuckets, IQZ_Allocator* allocator = nullptr)
      : pool_(sizeof(Node), nodesPerBlock, allocator), buckets_(bucketCount, kDefaultBuckets) {}
  CQZ_ChainedMap(const CQZ_ChainedMap&) = delete;
  CQZ_ChainedMap& operator=(const CQZ_ChainedMap&) = delete;

  int GetCount() const { return count_; }
  bool IsEmpty() const { return count_ == 0; }

  // True and the value when `key` is present.
  bool Lookup(KeyArg key, void** value) const {
    const Node* node = Find(key, buckets_.Index(Derived::HashKey(key)));
    if (!node) return false;
    *value = node->value;
    return true;
  }
  // The value slot of `key`, created (holding null) when missing; null when memory runs out.
  void** GetSlot(KeyArg key);
  bool SetAt(KeyArg key, void* value) {
    void** slot = GetSlot(key);
    if (!slot) return false;
    *slot = value;
    return true;
  }
  // True when the key was present.
  bool Remove(KeyArg key);
  // Removes everything and frees the nodes and the bucket table.
  void RemoveAll() {
    if constexpr (!std::is_trivially_destructible_v<Key>) {
      buckets_.ForEachNode([](Node* node) { node->~Node(); });
    }
    buckets_.Free(pool_.GetAllocator());
    pool_.FreeAll();
    count_ = 0;
  }

  // Iteration in bucket order, newest first within a bucket:
  //   for (QZ_Position pos = map.GetStartPosition(); pos;) map.GetNext(pos, &key, &value);
  QZ_Position GetStartPosition() const { return count_ ? buckets_.FirstFrom(0) : nullptr; }

 protected:
  struct Node {
    Node* next;
    Key key;
    void* value;
  };

  ~CQZ_ChainedMap() { RemoveAll(); }

  // The entry at `pos`; `pos` moves on to the next one.
  const Node& Next(QZ_Position& pos) const {
    const auto* node = static_cast<const Node*>(pos);
    pos = node->next ? node->next
                     : buckets_.FirstFrom(buckets_.Index(Derived::HashKey(node->key)) + 1);
    return *node;
  }

 private:
  Node* Find(KeyArg key, uint32_t bucket) const {
    for (Node* node = buckets_.Chain(bucket); node; node = node->next) {
      if (node->key == key) return node;
    }
    return nullptr;
  }

  CQZ_HashNodePool pool_;
  CQZ_HashBuckets<Node> buckets_;
  int count_ = 0;
};

template <typename Derived, typename Key, typename KeyArg>
void** CQZ_ChainedMap<Derived, Key, KeyArg>::GetSlot(KeyArg key) {
  const uint32_t bucket = buckets_.Index(Derived::HashKey(key));
  if (Node* node = Find(key, bucket)) return &node->value;
  if (!buckets_.Allocate(pool_.GetAllocator())) return nullptr;
  Key kept(key);
  // A key whose copy ran out of memory differs from its source.
  if (!(kept == key)) return nullptr;
  void* storage = pool_.Take();
  if (!storage) return nullptr;
  Node* node = new (storage) Node{buckets_.Head(bucket), std::move(kept), nullptr};
  buckets_.Head(bucket) = node;
  ++count_;
  return &node->value;
}

template <typename Derived, typename Key, typename KeyArg>
bool CQZ_ChainedMap<Derived, Key, KeyArg>::Remove(KeyArg key) {
  if (!buckets_.IsAllocated()) return false;
  for (Node** link = &buckets_.Head(buckets_.Index(Derived::HashKey(key))); *link;
       link = &(*link)->next) {
    Node* node = *link;
    if (!(node->key == key)) continue;
    *link = node->next;
    node->~Node();
    pool_.Give(node);
    if (--count_ == 0) RemoveAll();
    return true;
  }
  return false;
}
