// Small map from byte strings to pointers, kept as a list of 16-byte entries (24 on 64-bit
// builds) in a CQZ_ChunkedArray; keys of up to 7 bytes are stored inside the entry.
#pragma once

#include <cstdint>

#include "base/byte_string.h"
#include "base/chunked_array.h"

class CQZ_CompactStrMap {
 public:
  // Keys up to this length are stored inline.
  static constexpr int kMaxInlineKey = 7;
  // Longer keys record their length in two bytes, which bounds the key length.
  static constexpr int kMaxKeyLength = 0xFFFF;

  CQZ_CompactStrMap();
  ~CQZ_CompactStrMap() { RemoveAll(); }
  CQZ_CompactStrMap(const CQZ_CompactStrMap&) = delete;
  CQZ_CompactStrMap& operator=(const CQZ_CompactStrMap&) = delete;

  // 31-bit key hash: low 16 bits from h = h * 31 + byte, bits 16-30 from t = t * a + byte
  // (a = 63689, times 378551 after each byte), bytes taken as signed; "" hashes to 0.
  static uint32_t HashKey(CQZ_ByteView key);

  // The value of `key`, or null when absent. Entries match on the key bytes, not only on the
  // hash, so two keys with equal hashes stay apart.
  void* Lookup(CQZ_ByteView key) const;
  bool Contains(CQZ_ByteView key) const;
  // Replaces the value of `key`, else fills the first free entry, else appends one. False when
  // memory runs out or the key is longer than kMaxKeyLength.
  bool SetAt(CQZ_ByteView key, void* value);
  // Appends an entry without looking for `key` first.
  bool AddWithoutCheck(CQZ_ByteView key, void* value);
  // Frees the entry of `key`; true when it was present.
  bool Remove(CQZ_ByteView key);
  void RemoveAll();
  // Entries in use.
  int GetCount() const;

  // Iteration in entry order, skipping free entries:
  //   for (int pos = map.GetStartPosition(); pos >= 0;) map.GetNext(pos, &key, &value);
  int GetStartPosition() const { return NextUsed(0); }
  void GetNext(int& pos, CQZ_ByteStr* key, void** value) const;

 private:
  struct Entry;

  Entry* FindEntry(CQZ_ByteView key, uint32_t hash) const;
  bool FillEntry(Entry* entry, CQZ_ByteView key, uint32_t hash, void* value);
  int NextUsed(int index) const;

  CQZ_ChunkedArray entries_;
};
