// The shared, reference-counted block behind the byte and the UTF-16 strings.
#pragma once

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>

#include "base/mem_mgr.h"

// A 12-byte header; `capacity` units and a terminating zero unit follow it.
template <typename Unit>
struct CQZ_StringBlock {
  int32_t refs;
  uint32_t length;
  uint32_t capacity;

  // The most units a block holds, so that its size in bytes fits an int.
  static constexpr int kMaxCapacity =
      static_cast<int>((INT_MAX - 12 - sizeof(Unit)) / sizeof(Unit));

  Unit* Units() { return reinterpret_cast<Unit*>(this + 1); }
  const Unit* Units() const { return reinterpret_cast<const Unit*>(this + 1); }

  // A block of `capacity` units, that many long, with one reference; null when the capacity
  // is out of range or memory runs out.
  static CQZ_StringBlock* Alloc(int capacity) {
    if (capacity <= 0 || capacity > kMaxCapacity) return nullptr;
    auto* block = static_cast<CQZ_StringBlock*>(
        QZ_Alloc(sizeof(CQZ_StringBlock) + (static_cast<size_t>(capacity) + 1) * sizeof(Unit)));
    if (!block) return nullptr;
    block->refs = 1;
    block->length = static_cast<uint32_t>(capacity);
    block->capacity = static_cast<uint32_t>(capacity);
    block->Units()[capacity] = 0;
    return block;
  }
  static void Release(CQZ_StringBlock* block) {
    if (block && --block->refs <= 0) QZ_Free(block);
  }

  // `a` then `b` in a new block; null when empty, too long or out of memory.
  static CQZ_StringBlock* Concat(const Unit* a, int aLength, const Unit* b, int bLength) {
    if (aLength > kMaxCapacity - bLength) return nullptr;
    CQZ_StringBlock* block = Alloc(aLength + bLength);
    if (!block) return nullptr;
    if (aLength > 0) std::memcpy(block->Units(), a, static_cast<size_t>(aLength) * sizeof(Unit));
    if (bLength > 0) {
      std::memcpy(block->Units() + aLength, b, static_cast<size_t>(bLength) * sizeof(Unit));
    }
    return block;
  }

  // Gives `block` to a holder of its own with room for `capacity` units, keeping the content;
  // false (and `block` as it was) when memory runs out.
  static bool MakeWritable(CQZ_StringBlock*& block, int capacity) {
    if (block && block->refs == 1 && block->capacity >= static_cast<uint32_t>(capacity)) {
      return true;
    }
    const int length = block ? static_cast<int>(block->length) : 0;
    CQZ_StringBlock* fresh = Alloc(std::max(capacity, length));
    if (!fresh) return false;
    if (length > 0) {
      std::memcpy(fresh->Units(), block->Units(), static_cast<size_t>(length) * sizeof(Unit));
    }
    fresh->length = static_cast<uint32_t>(length);
    fresh->Units()[length] = 0;
    Release(block);
    block = fresh;
    return true;
  }
};
static_assert(sizeof(CQZ_StringBlock<char>) == 12);
