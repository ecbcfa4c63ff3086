/*
 * Stores pointers under byte-string keys in a flat list of fixed-size entries; a removed entry is
 * marked free and filled again later instead of being taken out. A search hashes the key and scans
 * the list until the list is long enough for an ordered index, which then answers searches and has
 * to mirror each change to an entry. The list alone holds the truth, so the index can be dropped
 * at any moment and rebuilt from it.
 */
#include "base/compact_str_map.h"

#include <cstring>
#include <map>
#include <new>
#include <set>
#include <string_view>

#include "base/mem_mgr.h"

namespace {

constexpr uint8_t kTagOutside = 255;
// Both tags lie above the longest inline length, 7, so this one byte tells the three kinds of
// entry apart.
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

  // A length of 300 is held as 1 and 44, since 1 * 256 + 44 = 300. A free entry would answer 254
  // here, so test the tag before asking for a key or its length.
  int KeyLength() const { return tag == kTagOutside ? (key[0] << 8) | key[1] : tag; }
  const char* OutsideKey() const {
    const char* data = nullptr;
    std::memcpy(&data, key + 3, sizeof(data));
    return data;
  }
  CQZ_ByteView Key() const {
    return tag == kTagOutside ? CQZ_ByteView(OutsideKey(), KeyLength())
                              : CQZ_ByteView(reinterpret_cast<const char*>(key), tag);
  }
  // Leaves the tag as it is, so the caller must retag or discard the entry afterwards; a second
  // call would free the same copy again.
  void FreeKey() {
    if (tag == kTagOutside) QZ_Free(const_cast<char*>(OutsideKey()));
  }
};

// Entry positions by key, in key order, and the free entries in list order. Equal keys
// (AddWithoutCheck does not look) keep list order, so the first is found, as a scan finds it.
// The keys viewed are the entries' own bytes, which stay in place while the entry is in use.
class CQZ_CompactStrMap::Index {
 public:
  explicit Index(int64_t* comparisons) : byKey_(Less{comparisons}) {}

  int Find(std::string_view key) const {
    const auto found = byKey_.lower_bound(key);
    // lower_bound stops at the first key not less than the wanted one; if the wanted key is less
    // than that one, it is absent.
    return found == byKey_.end() || byKey_.key_comp()(key, found->first) ? -1 : found->second;
  }
  int FirstFree() const { return free_.empty() ? -1 : *free_.begin(); }
  // May throw std::bad_alloc, as may AddFree.
  void Add(std::string_view key, int position) {
    // emplace goes first because it can throw, and free_ is then still unchanged. It places a key
    // after its equals, which is list order because duplicates come only from appending.
    byKey_.emplace(key, position);
    free_.erase(position);
  }
  void AddFree(int position) { free_.insert(position); }
  void Remove(std::string_view key, int position) {
    const auto [first, last] = byKey_.equal_range(key);
    for (auto it = first; it != last; ++it) {
      if (it->second == position) {
        byKey_.erase(it);
        return;
      }
    }
  }
  int FreeCount() const { return static_cast<int>(free_.size()); }

 private:
  struct Less {
    int64_t* comparisons;
    bool operator()(std::string_view a, std::string_view b) const {
      ++*comparisons;
      return a < b;
    }
  };

  std::multimap<std::string_view, int, Less> byKey_;
  std::set<int> free_;
};

namespace {

std::string_view ViewOf(CQZ_ByteView key) { return key.AsStringView(); }

}  // namespace

CQZ_CompactStrMap::CQZ_CompactStrMap() : entries_(sizeof(Entry)) {
  static_assert(sizeof(Entry) == 8 + 2 * sizeof(void*), "16 bytes with 32-bit pointers");
}

CQZ_CompactStrMap::~CQZ_CompactStrMap() { RemoveAll(); }

uint32_t CQZ_CompactStrMap::HashKey(CQZ_ByteView key) {
  uint32_t sum31 = 0;
  uint32_t sumRs = 0;
  uint32_t multiplier = 63689;
  for (int i = 0; i < key.GetLength(); ++i) {
    // Sign extension makes a byte of 0xFF add 0xFFFFFFFF, which subtracts 1 modulo 2^32.
    const auto byte = static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(key[i])));
    sum31 = sum31 * 31 + byte;
    sumRs = sumRs * multiplier + byte;
    multiplier *= 378551;
  }
  // For "ab" the low half is 97 * 31 + 98 = 3105.
  return (sum31 & 0xFFFF) | (sumRs & 0x7FFF0000);
}

int CQZ_CompactStrMap::FindPosition(CQZ_ByteView key, uint32_t hash) const {
  if (index_) return index_->Find(ViewOf(key));
  for (int i = 0; i < entries_.GetCount(); ++i) {
    const auto* entry = static_cast<const Entry*>(entries_.GetAt(i));
    ++keyComparisons_;
    // The hash is compared first, so key bytes are read only when it matches.
    if (entry->hash == hash && entry->tag != kTagFree && entry->Key() == key) return i;
  }
  return -1;
}

CQZ_CompactStrMap::Entry* CQZ_CompactStrMap::EntryAt(int position) const {
  return position < 0 ? nullptr : static_cast<Entry*>(entries_.GetAt(position));
}

int CQZ_CompactStrMap::FirstFreePosition() const {
  if (index_) return index_->FirstFree();
  for (int i = 0; i < entries_.GetCount(); ++i) {
    ++keyComparisons_;
    if (static_cast<const Entry*>(entries_.GetAt(i))->tag == kTagFree) return i;
  }
  return -1;
}

// A stored null looks the same as a missing key here; Contains tells them apart.
void* CQZ_CompactStrMap::Lookup(CQZ_ByteView key) const {
  const Entry* entry = EntryAt(FindPosition(key, HashKey(key)));
  return entry ? entry->value : nullptr;
}

bool CQZ_CompactStrMap::Contains(CQZ_ByteView key) const {
  return FindPosition(key, HashKey(key)) >= 0;
}

// Does not free an earlier key, so the entry must be new or free. The allocation precedes the
// first write, so a failure leaves the entry untouched.
bool CQZ_CompactStrMap::FillEntry(Entry* entry, CQZ_ByteView key, uint32_t hash, void* value) {
  const int length = key.GetLength();
  if (length <= kMaxInlineKey) {
    entry->tag = static_cast<uint8_t>(length);
    if (length > 0) std::memcpy(entry->key, key.Data(), static_cast<size_t>(length));
  } else {
    char* copy = static_cast<char*>(QZ_Alloc(static_cast<size_t>(length), kQZ_AllocMayFail));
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

template <typename Change>
void CQZ_CompactStrMap::ChangeIndex(Change&& change) {
  if (!index_) return;
  try {
    change(*index_);
  } catch (const std::bad_alloc&) {
    // The index may now lack this change and would give wrong answers, so all of it goes; the
    // entries themselves are unaffected.
    index_.reset();
  }
}

void CQZ_CompactStrMap::UpdateIndex() {
  if (index_ || entries_.GetCount() < kIndexFrom) return;
  try {
    // Built aside and moved in only when complete, so a search never meets a half-filled index.
    auto index = std::make_unique<Index>(&keyComparisons_);
    for (int i = 0; i < entries_.GetCount(); ++i) {
      const Entry* entry = EntryAt(i);
      if (entry->tag == kTagFree) index->AddFree(i);
      else index->Add(ViewOf(entry->Key()), i);
    }
    index_ = std::move(index);
  } catch (const std::bad_alloc&) {
    index_.reset();
  }
}

bool CQZ_CompactStrMap::SetAt(CQZ_ByteView key, void* value) {
  if (key.GetLength() > kMaxKeyLength) return false;
  const uint32_t hash = HashKey(key);
  if (Entry* entry = EntryAt(FindPosition(key, hash))) {
    entry->value = value;
    return true;
  }
  const int free = FirstFreePosition();
  if (free < 0) return AddWithoutCheck(key, value);
  Entry* entry = EntryAt(free);
  if (!FillEntry(entry, key, hash, value)) return false;
  // The index must view the entry's own bytes, as the caller's key may not outlive this call.
  ChangeIndex([&](Index& index) { index.Add(ViewOf(entry->Key()), free); });
  return true;
}

bool CQZ_CompactStrMap::AddWithoutCheck(CQZ_ByteView key, void* value) {
  if (key.GetLength() > kMaxKeyLength) return false;
  auto* entry = static_cast<Entry*>(entries_.Add());
  if (!entry) return false;
  const int position = entries_.GetCount() - 1;
  const bool filled = FillEntry(entry, key, HashKey(key), value);
  if (filled) {
    ChangeIndex([&](Index& index) { index.Add(ViewOf(entry->Key()), position); });
  } else {
    // The element stays; mark it free so that it is skipped and reused.
    entry->tag = kTagFree;
    entry->hash = kFreeHash;
    ChangeIndex([&](Index& index) { index.AddFree(position); });
  }
  // An index that already existed was updated above and is left alone here; a new one picks up the
  // appended entry from the list, so no entry is added twice.
  UpdateIndex();
  return filled;
}

// Frees only the first of several equal keys, after which Lookup finds the next one.
bool CQZ_CompactStrMap::Remove(CQZ_ByteView key) {
  const int position = FindPosition(key, HashKey(key));
  Entry* entry = EntryAt(position);
  if (!entry) return false;
  // Must come before FreeKey and the retagging, because the index still compares through the
  // entry's key bytes.
  if (index_) index_->Remove(ViewOf(entry->Key()), position);
  ChangeIndex([&](Index& index) { index.AddFree(position); });
  entry->FreeKey();
  entry->tag = kTagFree;
  entry->hash = kFreeHash;
  entry->value = nullptr;
  return true;
}

void CQZ_CompactStrMap::RemoveAll() {
  // The index goes first, since its views point into the keys freed below.
  index_.reset();
  entries_.Visit([](void* element) {
    static_cast<Entry*>(element)->FreeKey();
    return true;
  });
  entries_.RemoveAll();
}

int CQZ_CompactStrMap::GetCount() const {
  if (index_) return entries_.GetCount() - index_->FreeCount();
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

// pos must name an entry in use. It moves on before returning, so the entry just handed out may be
// removed without upsetting the walk.
void CQZ_CompactStrMap::GetNext(int& pos, CQZ_ByteStr* key, void** value) const {
  const auto* entry = static_cast<const Entry*>(entries_.GetAt(pos));
  *key = entry->Key();
  *value = entry->value;
  pos = NextUsed(pos + 1);
}
