// Small map from byte strings to pointers, kept as a list of 16-byte entries (24 on 64-bit
// builds) in a CQZ_ChunkedArray; keys of up to 7 bytes are stored inside the entry. Past
// kIndexFrom entries an ordered index over the keys is kept beside the list, so that a map
// with very many keys is not searched from the start for each one.
#pragma once

#include <cstdint>
#include <memory>

#include "base/byte_string.h"
#include "base/chunked_array.h"

class CQZ_CompactStrMap {
 public:
  // Keys up to this length are stored inline.
  static constexpr int kMaxInlineKey = 7;
  // Longer keys record their length in two bytes, which bounds the key length.
  static constexpr int kMaxKeyLength = 0xFFFF;
  // Entries from which the index is kept; most maps stay below it and scan their entries.
  static constexpr int kIndexFrom = 16;

  CQZ_CompactStrMap();
  ~CQZ_CompactStrMap();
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

  // Entries scanned and index keys compared so far, a measure of the searches' work.
  int64_t GetKeyComparisons() const { return keyComparisons_; }

 private:
  struct Entry;
  class Index;

  // Positions in the entry list; -1 for none.
  int FindPosition(CQZ_ByteView key, uint32_t hash) const;
  int FirstFreePosition() const;
  Entry* EntryAt(int position) const;
  bool FillEntry(Entry* entry, CQZ_ByteView key, uint32_t hash, void* value);
  // Builds the index once the list reaches kIndexFrom entries. Without memory for it, or for
  // a change to it, the map goes on without one and scans.
  void UpdateIndex();
  template <typename Change>
  void ChangeIndex(Change&& change);
  int NextUsed(int index) const;

  CQZ_ChunkedArray entries_;
  std::unique_ptr<Index> index_;
  mutable int64_t keyComparisons_ = 0;
};
