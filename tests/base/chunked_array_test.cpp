/*
 * Grows an array well past several index levels and checks that element addresses stay put, that
 * new elements start zeroed, and that a visit runs in insertion order until its callback declines.
 */
#include "base/chunked_array.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

TEST(ChunkedArray, ElementsNeverMoveAcrossIndexLevels) {
  // 2 elements per chunk, fan-out 2: levels are added at 2, 4, 8, 16, ... elements.
  CQZ_ChunkedArray array(sizeof(int), 2, 2);
  std::vector<int*> addresses;
  for (int i = 0; i < 100; ++i) {
    auto* element = static_cast<int*>(array.Add());
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(*element, 0);
    *element = i;
    addresses.push_back(element);
  }
  EXPECT_EQ(array.GetCount(), 100);
  for (int i = 0; i < 100; ++i) {
    EXPECT_EQ(array.GetAt(i), addresses[static_cast<size_t>(i)]);
    EXPECT_EQ(*static_cast<int*>(array.GetAt(i)), i);
  }
  // An index at the count or below zero gives null instead of reaching into a chunk.
  EXPECT_EQ(array.GetAt(100), nullptr);
  EXPECT_EQ(array.GetAt(-1), nullptr);
}

TEST(ChunkedArray, VisitStopsWhenAsked) {
  CQZ_ChunkedArray array(16);
  // Each 16-byte element is filled with its own index, and 70 fits in a byte, so the first byte
  // alone identifies the element.
  for (int i = 0; i < 70; ++i) std::memset(array.Add(), i, 16);
  std::vector<int> seen;
  EXPECT_FALSE(array.Visit([&seen](void* element) {
    seen.push_back(*static_cast<uint8_t*>(element));
    // The push comes before the test, so the 40th call records its element and then returns false.
    return seen.size() < 40;
  }));
  ASSERT_EQ(seen.size(), 40u);
  for (int i = 0; i < 40; ++i) EXPECT_EQ(seen[static_cast<size_t>(i)], i);
  EXPECT_TRUE(array.Visit([](void*) { return true; }));
  array.RemoveAll();
  EXPECT_EQ(array.GetCount(), 0);
  EXPECT_NE(array.Add(), nullptr);
}
