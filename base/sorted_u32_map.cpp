/*
 * Stores the pairs packed in a byte buffer, strictly ascending by key, with lookups and in-order
 * inserts both placed by LowerBound.
 */
#include "base/sorted_u32_map.h"

#include <cstring>

CQZ_SortedU32Map::Pair CQZ_SortedU32Map::PairAt(int i) const {
  Pair pair;
  std::memcpy(&pair, pairs_.Data() + static_cast<size_t>(i) * sizeof(Pair), sizeof(Pair));
  return pair;
}

int CQZ_SortedU32Map::LowerBound(uint32_t key) const {
  int low = 0;
  int high = GetCount();
  while (low < high) {
    const int middle = low + (high - low) / 2;
    if (PairAt(middle).key < key)
      low = middle + 1;
    else
      high = middle;
  }
  return low;
}

bool CQZ_SortedU32Map::Lookup(uint32_t key, uint32_t* value) const {
  const int index = LowerBound(key);
  // The index equals the count when every stored key is smaller, so it is tested before reading.
  if (index == GetCount() || PairAt(index).key != key) return false;
  *value = PairAt(index).value;
  return true;
}

bool CQZ_SortedU32Map::SetAt(uint32_t key, uint32_t value) {
  const Pair pair{key, value};
  const int count = GetCount();
  if (count == 0 || PairAt(count - 1).key < key) return pairs_.AppendBytes(&pair, sizeof(pair));
  // The last key is not less than key here, so index is valid. Among keys 2, 5, 9, key 6 lands at
  // index 2, offset 16.
  const int index = LowerBound(key);
  const size_t offset = static_cast<size_t>(index) * sizeof(Pair);
  if (PairAt(index).key == key) {
    std::memcpy(pairs_.Data() + offset, &pair, sizeof(pair));
    return true;
  }
  return pairs_.InsertBytes(offset, &pair, sizeof(pair));
}
