#include "base/str_map.h"

uint32_t CQZ_StrMap::HashKey(CQZ_ByteView key) {
  uint32_t hash = 0;
  // The key "ab" gives 97 * 31 + 98 = 3105, bucket 1 of 16; overflow wraps modulo 2^32.
  for (int i = 0; i < key.GetLength(); ++i) hash = hash * 31 + key[i];
  return hash;
}
