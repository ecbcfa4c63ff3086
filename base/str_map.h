// Chained hash map from a byte string to a pointer-sized value.
#pragma once

#include <cstdint>

#include "base/byte_string.h"
#include "base/chained_map.h"

class CQZ_StrMap : public CQZ_ChainedMap<CQZ_StrMap, CQZ_ByteStr, CQZ_ByteView> {
 public:
  using CQZ_ChainedMap::CQZ_ChainedMap;

  // h = h * 31 + byte over the unsigned bytes, modulo 2^32.
  static uint32_t HashKey(CQZ_ByteView key);

  void GetNext(QZ_Position& pos, CQZ_ByteStr* key, void** value) const {
    const Node& node = Next(pos);
    *key = node.key;
    *value = node.value;
  }
};
