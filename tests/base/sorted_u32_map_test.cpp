/*
 * Inserts keys out of order and checks that the map lists them in ascending unsigned order,
 * replaces the value of a repeated key and finds no absent key, whether between others or after
 * RemoveAll.
 */
#include "base/sorted_u32_map.h"

#include <gtest/gtest.h>

TEST(SortedU32Map, KeepsKeysInOrder) {
  CQZ_SortedU32Map map;
  for (uint32_t key : {10u, 20u, 30u, 5u, 25u, 0xFFFFFFFFu, 0u}) ASSERT_TRUE(map.SetAt(key, key + 1));
  ASSERT_TRUE(map.SetAt(20, 99));  // replaces
  ASSERT_EQ(map.GetCount(), 7);
  const uint32_t want[] = {0, 5, 10, 20, 25, 30, 0xFFFFFFFF};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(map.GetKey(i), want[i]);
  uint32_t value = 0;
  ASSERT_TRUE(map.Lookup(20, &value));
  EXPECT_EQ(value, 99u);
  ASSERT_TRUE(map.Lookup(0xFFFFFFFF, &value));
  // The stored value was key + 1, which wraps to 0 for the highest key.
  EXPECT_EQ(value, 0u);
  EXPECT_FALSE(map.Lookup(21, &value));
  EXPECT_FALSE(map.Lookup(1, &value));
  map.RemoveAll();
  EXPECT_EQ(map.GetCount(), 0);
  EXPECT_FALSE(map.Lookup(5, &value));
}
