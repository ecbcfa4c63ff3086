#include "base/compact_str_map.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Pass a nonzero number: Lookup gives null for an absent key, so AsValue(0) could not be told
// apart from a miss.
void* AsValue(intptr_t n) { return reinterpret_cast<void*>(n); }

// The loop has no step of its own: GetNext moves pos on through its reference, and a negative pos
// ends the walk.
std::vector<std::string> Keys(const CQZ_CompactStrMap& map) {
  std::vector<std::string> keys;
  CQZ_ByteStr key;
  void* value = nullptr;
  for (int pos = map.GetStartPosition(); pos >= 0;) {
    map.GetNext(pos, &key, &value);
    keys.emplace_back(key.AsView().AsStringView());
  }
  return keys;
}

}  // namespace

TEST(CompactStrMap, Hash) {
  EXPECT_EQ(CQZ_CompactStrMap::HashKey(""), 0u);
  // One byte b: low half b, upper half bits 16-30 of 63689 * 0 + b = b, so just b.
  EXPECT_EQ(CQZ_CompactStrMap::HashKey("A"), 0x41u);
  // Bytes are signed: 0xFF counts as -1 in both sums.
  EXPECT_EQ(CQZ_CompactStrMap::HashKey("\xff"), 0x7FFFFFFFu);
  // Two bytes: low 16 of 65 * 31 + 66; t = 65 * (63689 * 378551) + 66, modulo 2^32.
  const uint32_t t = 65u * (63689u * 378551u) + 66u;
  // The low half is 65 * 31 + 66 = 2081 (0x0821). The mask 0x7FFF0000 takes bits 16-30 from t and
  // leaves bit 31 clear.
  EXPECT_EQ(CQZ_CompactStrMap::HashKey("AB"), ((65u * 31 + 66) & 0xFFFF) | (t & 0x7FFF0000));
  for (const char* key : {"Length", "Filter", "a much longer key than seven"})
    EXPECT_EQ(CQZ_CompactStrMap::HashKey(key) & 0x80000000u, 0u);
}

TEST(CompactStrMap, CollidingKeysStayApart) {
  // Pairs with equal hashes, one stored inline, one outside (found by brute force).
  const char* pairs[][2] = {{"LOAA", "tApF"}, {"sjevpcfk", "wnfwatot"}};
  for (const auto& pair : pairs) {
    // Guards the test data: if the hash changes, these pairs no longer collide and the checks
    // below would prove nothing.
    ASSERT_EQ(CQZ_CompactStrMap::HashKey(pair[0]), CQZ_CompactStrMap::HashKey(pair[1]));
    CQZ_CompactStrMap map;
    ASSERT_TRUE(map.SetAt(pair[0], AsValue(1)));
    // The hash matches an entry here, so only comparing the key itself can give the right answer.
    EXPECT_EQ(map.Lookup(pair[1]), nullptr);
    ASSERT_TRUE(map.SetAt(pair[1], AsValue(2)));
    EXPECT_EQ(map.GetCount(), 2);
    EXPECT_EQ(map.Lookup(pair[0]), AsValue(1));
    EXPECT_EQ(map.Lookup(pair[1]), AsValue(2));
    EXPECT_TRUE(map.Remove(pair[0]));
    EXPECT_EQ(map.Lookup(pair[0]), nullptr);
    // Removing one key of a colliding pair must not hide the other.
    EXPECT_EQ(map.Lookup(pair[1]), AsValue(2));
  }
}

TEST(CompactStrMap, InlineAndOutsideKeys) {
  CQZ_CompactStrMap map;
  ASSERT_TRUE(map.SetAt("", AsValue(1)));
  ASSERT_TRUE(map.SetAt("1234567", AsValue(7)));   // the longest inline key
  ASSERT_TRUE(map.SetAt("12345678", AsValue(8)));  // the shortest outside key
  const std::string longKey(300, 'k');
  ASSERT_TRUE(map.SetAt(CQZ_ByteView(longKey), AsValue(300)));
  EXPECT_EQ(map.Lookup(""), AsValue(1));
  EXPECT_EQ(map.Lookup("1234567"), AsValue(7));
  EXPECT_EQ(map.Lookup("12345678"), AsValue(8));
  EXPECT_EQ(map.Lookup("123456"), nullptr);
  EXPECT_EQ(map.Lookup(CQZ_ByteView(longKey)), AsValue(300));
  // Nothing was removed, so storage order equals insertion order, whichever way a key is stored.
  EXPECT_EQ(Keys(map), (std::vector<std::string>{"", "1234567", "12345678", longKey}));

  // One byte over the limit: the key is refused, and looking it up is a plain miss.
  const std::string tooLong(CQZ_CompactStrMap::kMaxKeyLength + 1, 'x');
  EXPECT_FALSE(map.SetAt(CQZ_ByteView(tooLong), AsValue(1)));
  EXPECT_EQ(map.Lookup(CQZ_ByteView(tooLong)), nullptr);
}

TEST(CompactStrMap, FreeEntriesAreReusedInPlace) {
  CQZ_CompactStrMap map;
  for (const char* key : {"Type", "Subtype", "BaseFont", "Encoding"})
    ASSERT_TRUE(map.SetAt(key, AsValue(1)));
  EXPECT_TRUE(map.Remove("Subtype"));
  EXPECT_TRUE(map.Remove("Encoding"));
  // A freed entry no longer matches its old key, so a second removal reports false.
  EXPECT_FALSE(map.Remove("Encoding"));
  EXPECT_EQ(map.GetCount(), 2);
  EXPECT_EQ(Keys(map), (std::vector<std::string>{"Type", "BaseFont"}));

  // Two entries are free, the second and the fourth. The new key lands in the second, between Type
  // and BaseFont, although it was added last.
  ASSERT_TRUE(map.SetAt("FirstChar", AsValue(2)));  // takes the first free entry
  ASSERT_TRUE(map.SetAt("Type", AsValue(3)));       // replaces in place
  EXPECT_EQ(Keys(map), (std::vector<std::string>{"Type", "FirstChar", "BaseFont"}));
  EXPECT_EQ(map.Lookup("Type"), AsValue(3));

  ASSERT_TRUE(map.AddWithoutCheck("Type", AsValue(4)));  // appended, not merged
  EXPECT_EQ(Keys(map), (std::vector<std::string>{"Type", "FirstChar", "BaseFont", "Type"}));
  // Two entries now have the key Type. Lookup returns the earlier one, with 3, so the added 4
  // stays hidden behind it.
  EXPECT_EQ(map.Lookup("Type"), AsValue(3));
}

// Past the index threshold the map must behave as the scanned list does: the first of equal
// keys is found, the first free entry is reused, and iteration keeps entry order.
TEST(CompactStrMap, LargeMapKeepsEntryOrderAndFirstMatch) {
  CQZ_CompactStrMap map;
  std::vector<std::string> expected;
  const int count = 3 * CQZ_CompactStrMap::kIndexFrom;
  for (int i = 0; i < count; ++i) {
    // Inline and outside keys alike.
    const std::string key = (i % 2 ? "long key " : "k") + std::to_string(i);
    ASSERT_TRUE(map.SetAt(CQZ_ByteView(key), AsValue(i + 1)));
    expected.push_back(key);
  }
  EXPECT_EQ(Keys(map), expected);
  EXPECT_TRUE(map.Remove("k4"));
  EXPECT_TRUE(map.Remove("long key 1"));
  EXPECT_FALSE(map.Remove("long key 1"));
  EXPECT_EQ(map.GetCount(), count - 2);
  EXPECT_EQ(map.Lookup("k4"), nullptr);
  ASSERT_TRUE(map.SetAt("new", AsValue(100)));   // takes entry 1
  ASSERT_TRUE(map.SetAt("k4", AsValue(101)));    // takes entry 4
  ASSERT_TRUE(map.SetAt("k0", AsValue(102)));    // replaces in place
  expected[1] = "new";
  EXPECT_EQ(Keys(map), expected);
  EXPECT_EQ(map.Lookup("k4"), AsValue(101));
  EXPECT_EQ(map.Lookup("k0"), AsValue(102));
  EXPECT_EQ(map.Lookup("long key 1"), nullptr);

  ASSERT_TRUE(map.AddWithoutCheck("k6", AsValue(103)));
  EXPECT_EQ(map.Lookup("k6"), AsValue(7));  // the first of the two
  EXPECT_TRUE(map.Remove("k6"));
  EXPECT_EQ(map.Lookup("k6"), AsValue(103));
  EXPECT_EQ(map.GetCount(), count);

  map.RemoveAll();
  EXPECT_EQ(map.GetCount(), 0);
  EXPECT_EQ(map.Lookup("k0"), nullptr);
  ASSERT_TRUE(map.SetAt("k0", AsValue(1)));
  EXPECT_EQ(Keys(map), std::vector<std::string>{"k0"});
}

// A dictionary with very many keys is built one key at a time: each insertion and lookup
// must not search all keys before it.
TEST(CompactStrMap, ManyKeysAreFoundWithoutScanning) {
  constexpr int kKeys = 100000;
  CQZ_CompactStrMap map;
  for (int i = 0; i < kKeys; ++i) {
    const std::string key = "Key" + std::to_string(i);
    ASSERT_TRUE(map.SetAt(CQZ_ByteView(key), AsValue(i + 1)));
  }
  for (int i = 0; i < kKeys; ++i) {
    const std::string key = "Key" + std::to_string(i);
    ASSERT_EQ(map.Lookup(CQZ_ByteView(key)), AsValue(i + 1));
  }
  EXPECT_EQ(map.GetCount(), kKeys);
  EXPECT_EQ(map.Lookup("Key"), nullptr);
  // A scan per key would take about kKeys * kKeys / 2 comparisons; a search in key order a
  // few dozen per key.
  EXPECT_LT(map.GetKeyComparisons(), int64_t{200} * kKeys);
}
