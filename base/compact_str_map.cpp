/*
 * Maps byte strings to pointers by scanning a chunked array of entries in order, comparing a
 * stored 31-bit hash before the key bytes. Long keys own a heap copy, which Remove and RemoveAll
 * release, while the values are stored and handed back without ever being freed. Removing a key
 * marks its entry free instead of shifting the others, so SetAt can refill the gap, and lookup,
 * counting and iteration have to skip it.
 */
#include "base/compact_str_map.h"

#include <cstring>

#include "base/mem_mgr.h"

namespace {

// The tag byte doubles as the inline key length, so both markers must stay above kMaxInlineKey.
constexpr uint8_t kTagOutside = 255;
constexpr uint8_t kTagFree = 254;
// HashKey clears bit 31, so no key can hash to this value.
constexpr uint32_t kFreeHash = 0xFFFFFFFF;

}  // namespace

// hash, tag (key length 0..7, kTagOutside or kTagFree), then seven key bytes, or for an outside
// key its length (high, low byte), one unused byte and the pointer to its copy; the key field
// is widened to pointer alignment so that the pointer and the value stay aligned.
struct CQZ_CompactStrMap::Entry {
  uint32_t hash;
  uint8_t tag;
  uint8_t key[3 + sizeof(void*)];
  void* value;

  // An outside key of 300 bytes has key[0] = 1 and key[1] = 44, and (1 << 8) | 44 gives 300 again.
  int KeyLength() const { return tag == kTagOutside ? (key[0] << 8) | key[1] : tag; }
  const char* OutsideKey() const {
    const char* data = nullptr;
    std::memcpy(&data, key + 3, sizeof(data));
    return data;
  }
  // The view points into the entry or at its heap copy, so it must not be used once the entry is
  // removed or refilled.
  CQZ_ByteView Key() const {
    return tag == kTagOutside ? CQZ_ByteView(OutsideKey(), KeyLength())
                              : CQZ_ByteView(reinterpret_cast<const char*>(key), tag);
  }
  // Leaves the tag as it is, so the caller must retag or drop the entry, or a second call would
  // free the same copy again.
  void FreeKey() {
    if (tag == kTagOutside) QZ_Free(const_cast<char*>(OutsideKey()));
  }
};

CQZ_CompactStrMap::CQZ_CompactStrMap() : entries_(sizeof(Entry)) {
  static_assert(sizeof(Entry) == 8 + 2 * sizeof(void*), "16 bytes with 32-bit pointers");
}

uint32_t CQZ_CompactStrMap::HashKey(CQZ_ByteView key) {
  uint32_t sum31 = 0;
  uint32_t sumRs = 0;
  uint32_t multiplier = 63689;
  for (int i = 0; i < key.GetLength(); ++i) {
    // Sign extension matters for bytes from 0x80 up: the single byte 0xE9 becomes 0xFFFFFFE9 in
    // both sums, and the hash is 0x7FFFFFE9.
    const auto byte = static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(key[i])));
    sum31 = sum31 * 31 + byte;
    sumRs = sumRs * multiplier + byte;
    multiplier *= 378551;
  }
  return (sum31 & 0xFFFF) | (sumRs & 0x7FFF0000);
}

CQZ_CompactStrMap::Entry* CQZ_CompactStrMap::FindEntry(CQZ_ByteView key, uint32_t hash) const {
  for (int i = 0; i < entries_.GetCount(); ++i) {
    auto* entry = static_cast<Entry*>(entries_.GetAt(i));
    // The tag test must precede Key(), which would take kTagFree for an inline length of 254.
    if (entry->hash == hash && entry->tag != kTagFree && entry->Key() == key) return entry;
  }
  return nullptr;
}

void* CQZ_CompactStrMap::Lookup(CQZ_ByteView key) const {
  const Entry* entry = FindEntry(key, HashKey(key));
  // A stored null looks the same as an absent key here; Contains tells them apart.
  return entry ? entry->value : nullptr;
}

bool CQZ_CompactStrMap::Contains(CQZ_ByteView key) const {
  return FindEntry(key, HashKey(key)) != nullptr;
}

bool CQZ_CompactStrMap::FillEntry(Entry* entry, CQZ_ByteView key, uint32_t hash, void* value) {
  const int length = key.GetLength();
  if (length <= kMaxInlineKey) {
    entry->tag = static_cast<uint8_t>(length);
    if (length > 0) std::memcpy(entry->key, key.Data(), static_cast<size_t>(length));
  } else {
    char* copy = static_cast<char*>(QZ_Alloc(static_cast<size_t>(length), kQZ_AllocMayFail));
    // The entry is still untouched at this point, so a free one passed in by SetAt stays free.
    if (!copy) return false;
    std::memcpy(copy, key.Data(), static_cast<size_t>(length));
    entry->tag = kTagOutside;
    entry->key[0] = static_cast<uint8_t>(length >> 8);
    entry->key[1] = static_cast<uint8_t>(length & 0xFF);
    entry->key[2] = 0;
    std::memcpy(entry->key + 3, &copy, sizeof(copy));
  }
  entry->hash = hash;
  entry->value = value;
  return true;
}

bool CQZ_CompactStrMap::SetAt(CQZ_ByteView key, void* value) {
  if (key.GetLength() > kMaxKeyLength) return false;
  const uint32_t hash = HashKey(key);
  // The whole list is searched before a gap is filled, since the key may sit behind a free entry
  // and would otherwise be stored twice.
  if (Entry* entry = FindEntry(key, hash)) {
    entry->value = value;
    return true;
  }
  for (int i = 0; i < entries_.GetCount(); ++i) {
    auto* entry = static_cast<Entry*>(entries_.GetAt(i));
    if (entry->tag == kTagFree) return FillEntry(entry, key, hash, value);
  }
  return AddWithoutCheck(key, value);
}

// If the key is already present, the new entry stays hidden behind the earlier one, because
// FindEntry returns the first match.
bool CQZ_CompactStrMap::AddWithoutCheck(CQZ_ByteView key, void* value) {
  if (key.GetLength() > kMaxKeyLength) return false;
  auto* entry = static_cast<Entry*>(entries_.Add());
  if (!entry) return false;
  if (FillEntry(entry, key, HashKey(key), value)) return true;
  // The element stays; mark it free so that it is skipped and reused.
  entry->tag = kTagFree;
  entry->hash = kFreeHash;
  return false;
}

bool CQZ_CompactStrMap::Remove(CQZ_ByteView key) {
  Entry* entry = FindEntry(key, HashKey(key));
  if (!entry) return false;
  entry->FreeKey();
  entry->tag = kTagFree;
  entry->hash = kFreeHash;
  entry->value = nullptr;
  return true;
}

void CQZ_CompactStrMap::RemoveAll() {
  entries_.Visit([](void* element) {
    static_cast<Entry*>(element)->FreeKey();
    return true;
  });
  entries_.RemoveAll();
}

int CQZ_CompactStrMap::GetCount() const {
  int count = 0;
  entries_.Visit([&count](void* element) {
    if (static_cast<const Entry*>(element)->tag != kTagFree) ++count;
    return true;
  });
  return count;
}

int CQZ_CompactStrMap::NextUsed(int index) const {
  for (; index < entries_.GetCount(); ++index) {
    if (static_cast<const Entry*>(entries_.GetAt(index))->tag != kTagFree) return index;
  }
  return -1;
}

// `pos` must be the index of a used entry; it becomes -1 after the last one, which ends the loop.
void CQZ_CompactStrMap::GetNext(int& pos, CQZ_ByteStr* key, void** value) const {
  const auto* entry = static_cast<const Entry*>(entries_.GetAt(pos));
  *key = entry->Key();
  *value = entry->value;
  pos = NextUsed(pos + 1);
}
