// Chained hash map from a byte string to a pointer-sized value.
#pragma once

#include <cstdint>

#include "base/byte_string.h"
#include "base/hash_buckets.h"
#include "base/hash_node_pool.h"
#include "base/ptr_map.h"

class CQZ_StrMap {
 public:
  static constexpr int kDefaultBuckets = 16;
  static constexpr int kDefaultNodesPerBlock = 10;

  explicit CQZ_StrMap(int nodesPerBlock = kDefaultNodesPerBlock, int bucketCount = kDefaultBuckets,
                      IQZ_Allocator* allocator = nullptr);
  ~CQZ_StrMap() { RemoveAll(); }
  CQZ_StrMap(const CQZ_StrMap&) = delete;
  CQZ_StrMap& operator=(const CQZ_StrMap&) = delete;

  // h = h * 31 + byte over the unsigned bytes, modulo 2^32.
  static uint32_t HashKey(CQZ_ByteView key);

  int GetCount() const { return count_; }
  bool IsEmpty() const { return count_ == 0; }

  // True and the value when `key` is present.
  bool Lookup(CQZ_ByteView key, void** value) const;
  // The value slot of `key`, created (holding null) when missing; null when memory runs out.
  void** GetSlot(CQZ_ByteView key);
  bool SetAt(CQZ_ByteView key, void* value);
  // True when the key was present.
  bool Remove(CQZ_ByteView key);
  // Removes everything and frees the nodes and the bucket table.
  void RemoveAll();

  // Iteration in bucket order, newest first within a bucket:
  //   for (QZ_Position pos = map.GetStartPosition(); pos;) map.GetNext(pos, &key, &value);
  QZ_Position GetStartPosition() const;
  void GetNext(QZ_Position& pos, CQZ_ByteStr* key, void** value) const;

 private:
  struct Node {
    Node* next;
    uint32_t bucket;
    CQZ_ByteStr key;
    void* value;
  };

  Node* Find(CQZ_ByteView key, uint32_t* bucket) const;

  CQZ_HashNodePool pool_;
  CQZ_HashBuckets<Node> buckets_;
  int count_ = 0;
};
