// Map of 32-bit keys to 32-bit values, kept as pairs in ascending key order.
#pragma once

#include <cstdint>

#include "base/grow_buf.h"

class CQZ_SortedU32Map {
 public:
  CQZ_SortedU32Map() = default;
  CQZ_SortedU32Map(const CQZ_SortedU32Map&) = delete;
  CQZ_SortedU32Map& operator=(const CQZ_SortedU32Map&) = delete;

  int GetCount() const { return static_cast<int>(pairs_.GetSize() / sizeof(Pair)); }
  // Binary search; true and the value when `key` is present.
  bool Lookup(uint32_t key, uint32_t* value) const;
  // Appends when the key is greater than the last key (the common case of ascending input),
  // replaces the value of an equal key, else inserts in order. False when memory runs out.
  bool SetAt(uint32_t key, uint32_t value);
  // Pair i in key order; i must be within 0..count-1.
  uint32_t GetKey(int i) const { return PairAt(i).key; }
  uint32_t GetValue(int i) const { return PairAt(i).value; }
  void RemoveAll() { pairs_.FreeStorage(); }

 private:
  struct Pair {
    uint32_t key;
    uint32_t value;
  };

  Pair PairAt(int i) const;
  // Index of the first pair whose key is not less than `key`.
  int LowerBound(uint32_t key) const;

  CQZ_GrowBuf pairs_;
};
