#include "base/ptr_map.h"

uint32_t CQZ_PtrMap::HashKey(const void* key) {
  const auto k = reinterpret_cast<uintptr_t>(key);
  // Key 0x20003 gives 3 * 1313 + 2 = 3941, which is bucket 5 of 16.
  return static_cast<uint32_t>((k & 0xFFFF) * 1313 + (k >> 16));
}
