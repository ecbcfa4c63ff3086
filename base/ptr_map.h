// Chained hash map from a pointer (or 32-bit value) to a pointer-sized value.
#pragma once

#include <cstdint>
#include <type_traits>

#include "base/chained_map.h"

class CQZ_PtrMap : public CQZ_ChainedMap<CQZ_PtrMap, const void*, const void*> {
 public:
  using CQZ_ChainedMap::CQZ_ChainedMap;

  // (key & 0xFFFF) * 1313 + (key >> 16), modulo 2^32.
  static uint32_t HashKey(const void* key);

  void GetNext(QZ_Position& pos, void** key, void** value) const {
    const Node& node = Next(pos);
    *key = const_cast<void*>(node.key);
    *value = node.value;
  }
};

// Typed front of CQZ_PtrMap: K is a const object pointer or an integer of at most 32 bits,
// V an object pointer.
template <typename K, typename V>
class CQZ_PtrMapOf {
  static_assert(sizeof(K) <= 4 || std::is_pointer_v<K>);
  static_assert(std::is_pointer_v<V>);

 public:
  explicit CQZ_PtrMapOf(int nodesPerBlock = CQZ_PtrMap::kDefaultNodesPerBlock)
      : map_(nodesPerBlock) {}

  int GetCount() const { return map_.GetCount(); }
  bool IsEmpty() const { return map_.IsEmpty(); }
  // The value of `key`, or null.
  V Lookup(K key) const {
    void* value = nullptr;
    return map_.Lookup(ToKey(key), &value) ? static_cast<V>(value) : nullptr;
  }
  bool Contains(K key) const {
    void* value = nullptr;
    return map_.Lookup(ToKey(key), &value);
  }
  bool SetAt(K key, V value) {
    return map_.SetAt(ToKey(key), const_cast<void*>(static_cast<const void*>(value)));
  }
  bool Remove(K key) { return map_.Remove(ToKey(key)); }
  void RemoveAll() { map_.RemoveAll(); }
  // Calls visit(K key, V value) for every entry in iteration order.
  template <typename Visitor>
  void ForEach(Visitor&& visit) const {
    void* key = nullptr;
    void* value = nullptr;
    for (QZ_Position pos = map_.GetStartPosition(); pos;) {
      map_.GetNext(pos, &key, &value);
      visit(FromKey(key), static_cast<V>(value));
    }
  }

 private:
  static const void* ToKey(K key) {
    if constexpr (std::is_pointer_v<K>)
      return static_cast<const void*>(key);
    else
      return reinterpret_cast<const void*>(static_cast<uintptr_t>(key));
  }
  static K FromKey(const void* key) {
    if constexpr (std::is_pointer_v<K>)
      return static_cast<K>(key);
    else
      return static_cast<K>(reinterpret_cast<uintptr_t>(key));
  }

  CQZ_PtrMap map_;
};
