/*
 * Exercises two hash maps with the same interface, one keyed by pointers and one by byte strings,
 * plus a typed front over the pointer map. The tests pin the exact hash values and the iteration
 * order that follows from them, then insertion, lookup, removal and reuse. Iteration starts from a
 * position that is null for an empty map and that GetNext moves on until it is null again. The
 * last test makes allocation fail to show that an insertion either happens whole or not at all.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/ptr_map.h"
#include "base/str_map.h"
#include "failing_allocator.h"

namespace {

// Turns a small integer into a pointer used purely as a number; it must not be dereferenced.
void* AsValue(intptr_t n) { return reinterpret_cast<void*>(n); }

}  // namespace

TEST(PtrMap, HashAndIterationOrder) {
  // The low 16 bits are multiplied by 1313 and the next 16 are added: 3 * 1313 + 2 = 3941.
  EXPECT_EQ(CQZ_PtrMap::HashKey(AsValue(0x00020003)), 3u * 1313 + 2);
  EXPECT_EQ(CQZ_PtrMap::HashKey(AsValue(1)), 1313u);

  // Keys 1 and 17 share bucket 1 (1313 and 22321 modulo 16), key 2 is in bucket 2.
  CQZ_PtrMap map;
  EXPECT_EQ(map.GetStartPosition(), nullptr);
  for (intptr_t key : {1, 2, 17}) ASSERT_TRUE(map.SetAt(AsValue(key), AsValue(key * 10)));
  std::vector<intptr_t> order;
  void* key = nullptr;
  void* value = nullptr;
  for (QZ_Position pos = map.GetStartPosition(); pos;) {
    map.GetNext(pos, &key, &value);
    EXPECT_EQ(reinterpret_cast<intptr_t>(value), reinterpret_cast<intptr_t>(key) * 10);
    order.push_back(reinterpret_cast<intptr_t>(key));
  }
  // Key 17 was inserted after key 1 yet comes out before it, so a new key goes to the front of its
  // bucket. Buckets themselves are walked in rising order.
  EXPECT_EQ(order, (std::vector<intptr_t>{17, 1, 2}));
}

TEST(PtrMap, LookupSlotRemoveAndReuse) {
  CQZ_PtrMap map(2);
  // GetSlot inserts an absent key and returns the place of its value. Key 0 is a null pointer and
  // counts as an ordinary key.
  for (intptr_t key = 0; key < 50; ++key) *map.GetSlot(AsValue(key)) = AsValue(key + 1);
  EXPECT_EQ(map.GetCount(), 50);
  void* value = nullptr;
  ASSERT_TRUE(map.Lookup(AsValue(33), &value));
  EXPECT_EQ(value, AsValue(34));
  EXPECT_FALSE(map.Lookup(AsValue(50), &value));
  EXPECT_EQ(*map.GetSlot(AsValue(33)), AsValue(34));  // existing slot, not a new one
  EXPECT_EQ(map.GetCount(), 50);

  EXPECT_TRUE(map.Remove(AsValue(33)));
  EXPECT_FALSE(map.Remove(AsValue(33)));
  EXPECT_FALSE(map.Lookup(AsValue(33), &value));
  ASSERT_TRUE(map.SetAt(AsValue(99), AsValue(7)));  // takes the freed node
  EXPECT_EQ(map.GetCount(), 50);
  // Key 33 is already gone, so one of these calls finds nothing; the results are ignored for that
  // reason.
  for (intptr_t key = 0; key < 50; ++key) map.Remove(AsValue(key));
  map.Remove(AsValue(99));
  EXPECT_EQ(map.GetCount(), 0);
  EXPECT_EQ(map.GetStartPosition(), nullptr);
  ASSERT_TRUE(map.SetAt(AsValue(5), AsValue(6)));  // usable again after everything was freed
  ASSERT_TRUE(map.Lookup(AsValue(5), &value));
}

TEST(PtrMap, TypedFront) {
  CQZ_PtrMapOf<uint32_t, const char*> map;
  map.SetAt(12, "twelve");
  map.SetAt(0x7FFFFFFF, "max");
  EXPECT_STREQ(map.Lookup(12), "twelve");
  EXPECT_STREQ(map.Lookup(0x7FFFFFFF), "max");
  // The typed Lookup returns the value itself, with null standing for an absent key, so a stored
  // null would look the same as no entry.
  EXPECT_EQ(map.Lookup(13), nullptr);
  int visited = 0;
  map.ForEach([&visited](uint32_t key, const char* value) {
    // Accepts the two entries in either order, because the visiting order depends on the hash.
    EXPECT_TRUE((key == 12 && std::string(value) == "twelve") || key == 0x7FFFFFFF);
    ++visited;
  });
  EXPECT_EQ(visited, 2);
}

TEST(StrMap, HashAndIterationOrder) {
  EXPECT_EQ(CQZ_StrMap::HashKey("ab"), 97u * 31 + 98);
  EXPECT_EQ(CQZ_StrMap::HashKey("\xff"), 255u);  // bytes are unsigned

  // "a" and "q" share bucket 1 (97 and 113 modulo 16), "b" is in bucket 2.
  CQZ_StrMap map;
  for (const char* key : {"a", "b", "q"}) ASSERT_TRUE(map.SetAt(key, nullptr));
  std::vector<std::string> order;
  CQZ_ByteStr key;
  void* value = nullptr;
  for (QZ_Position pos = map.GetStartPosition(); pos;) {
    map.GetNext(pos, &key, &value);
    order.emplace_back(key.Data());
  }
  EXPECT_EQ(order, (std::vector<std::string>{"q", "a", "b"}));
}

TEST(StrMap, KeysAreCopiedAndCompared) {
  CQZ_StrMap map(3);
  std::string key = "Type";
  ASSERT_TRUE(map.SetAt(CQZ_ByteView(key), AsValue(1)));
  key[0] = 'X';  // the map keeps its own copy
  void* value = nullptr;
  ASSERT_TRUE(map.Lookup("Type", &value));
  EXPECT_EQ(value, AsValue(1));
  EXPECT_FALSE(map.Lookup("type", &value));
  // The length is given explicitly so that the zero byte belongs to the key; the next lookup shows
  // that "a" is a different key.
  ASSERT_TRUE(map.SetAt(CQZ_ByteView("a\0b", 3), AsValue(2)));
  EXPECT_FALSE(map.Lookup("a", &value));
  ASSERT_TRUE(map.Lookup(CQZ_ByteView("a\0b", 3), &value));
  ASSERT_TRUE(map.SetAt("", AsValue(3)));
  ASSERT_TRUE(map.Lookup("", &value));
  EXPECT_EQ(value, AsValue(3));
  EXPECT_TRUE(map.Remove("Type"));
  // What remains is the key with the zero byte and the empty key.
  EXPECT_EQ(map.GetCount(), 2);
  map.RemoveAll();
  EXPECT_EQ(map.GetCount(), 0);
  EXPECT_FALSE(map.Lookup("", &value));
}

TEST(StrMap, AKeyThatCannotBeCopiedIsNotInserted) {
  CQZ_StrMap map;
  ASSERT_TRUE(map.SetAt("first", AsValue(1)));  // the bucket table and a block of nodes exist
  {
    CFailingAllocator allocator;
    allocator.failing = true;
    // A null slot reports that the key could not be copied, so callers must test it before writing
    // through it.
    EXPECT_EQ(map.GetSlot("second"), nullptr);
    EXPECT_TRUE(map.SetAt("first", AsValue(2)));  // a present key needs no copy
  }
  EXPECT_EQ(map.GetCount(), 1);
  void* value = nullptr;
  EXPECT_FALSE(map.Lookup("second", &value));
  // An entry left behind with its key uncopied would show up under the empty key.
  EXPECT_FALSE(map.Lookup("", &value));
  ASSERT_TRUE(map.Lookup("first", &value));
  EXPECT_EQ(value, AsValue(2));
}
