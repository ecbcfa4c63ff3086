/*
 * Checks the untyped element array and its typed wrapper, whose inner array is reached through
 * Untyped(). The tests follow how capacity grows, that added elements start as zero, which sizes
 * are refused, and how inserting, removing and copying treat the elements.
 */
#include "base/pod_array.h"

#include <gtest/gtest.h>

TEST(PodArray, AutomaticGrowthStep) {
  struct Case {
    int size;
    int wantCapacity;
  } cases[] = {
      {10, 14},        // 10 / 8 = 1, raised to 4
      {100, 112},      // 100 / 8 = 12
      {20000, 21024},  // 20000 / 8 = 2500, cut to 1024
  };
  for (const Case& c : cases) {
    CQZ_PodArray array(4);
    ASSERT_TRUE(array.SetSize(c.size));
    EXPECT_EQ(array.GetCapacity(), c.size);  // first allocation is exact
    ASSERT_TRUE(array.SetSize(c.size + 1));
    EXPECT_EQ(array.GetCapacity(), c.wantCapacity) << c.size;
  }
  CQZ_PodArray jump(4);
  jump.SetSize(10);
  // The step would only lead from 10 to 14, which is less than 50.
  jump.SetSize(50);  // more than capacity + step: straight to the size
  EXPECT_EQ(jump.GetCapacity(), 50);

  CQZ_PodArray stepped(4);
  // The second argument sets a growth step that later calls keep: 10 + 100 = 110.
  stepped.SetSize(10, 100);
  stepped.SetSize(11);
  EXPECT_EQ(stepped.GetCapacity(), 110);
}

TEST(PodArray, ZeroFillAfterShrinkAndRegrow) {
  CQZ_PodArrayOf<int> array;
  for (int i = 1; i <= 5; ++i) ASSERT_TRUE(array.Add(i));
  array.SetSize(2);
  EXPECT_EQ(array.Untyped().GetCapacity(), 5);  // shrinking keeps the capacity
  // Slots 2 and 3 last held 3 and 4, and the same storage is used again, so they must have been
  // cleared by now.
  array.SetSize(4);
  EXPECT_EQ(array[1], 2);
  EXPECT_EQ(array[2], 0);
  EXPECT_EQ(array[3], 0);
}

TEST(PodArray, SizeLimits) {
  // An element size this large is not accepted; the array falls back to 4.
  CQZ_PodArray huge(0x20000000);
  EXPECT_EQ(huge.GetElementSize(), 4u);
  CQZ_PodArray array(16);
  // 0x1000000 elements of 16 bytes make 0x10000000 bytes; one element more is refused.
  EXPECT_EQ(array.GetMaxSize(), 0x1000000);
  ASSERT_TRUE(array.SetSize(3));
  EXPECT_FALSE(array.SetSize(0x1000001));
  EXPECT_EQ(array.GetSize(), 0);  // a refused size frees the storage
  EXPECT_EQ(array.Data(), nullptr);
  // The array is filled again before the next case, as a null Data() would otherwise prove
  // nothing.
  ASSERT_TRUE(array.SetSize(3));
  EXPECT_FALSE(array.SetSize(-1));
  EXPECT_EQ(array.Data(), nullptr);
  ASSERT_TRUE(array.SetSize(3));
  EXPECT_TRUE(array.SetSize(0));
  EXPECT_EQ(array.Data(), nullptr);
}

TEST(PodArray, InsertRemoveAndAccess) {
  CQZ_PodArrayOf<uint16_t> array;
  array.Add(1);
  array.Add(4);
  // Opens two slots between 1 and 4. Once they are filled and 0 is put in front, every value
  // equals its index.
  ASSERT_TRUE(array.Untyped().InsertAt(1, 2));
  array[1] = 2;
  array[2] = 3;
  ASSERT_TRUE(array.InsertAt(0, 0));
  EXPECT_EQ(array.GetSize(), 5);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(array[i], i);

  ASSERT_TRUE(array.Untyped().InsertAt(7, 2));  // past the end: grows to index + count
  EXPECT_EQ(array.GetSize(), 9);
  EXPECT_EQ(array[6], 0);

  ASSERT_TRUE(array.RemoveAt(1, 2));
  EXPECT_EQ(array.GetSize(), 7);
  EXPECT_EQ(array[1], 3);
  // A count past the end is cut to what is there: from index 5 of 7 only two elements go.
  ASSERT_TRUE(array.RemoveAt(5, 99));
  EXPECT_EQ(array.GetSize(), 5);

  EXPECT_EQ(array.GetAt(-1), nullptr);
  EXPECT_EQ(array.GetAt(5), nullptr);
  EXPECT_NE(array.GetAt(4), nullptr);

  CQZ_PodArrayOf<uint16_t> copy;
  ASSERT_TRUE(copy.Copy(array));
  EXPECT_EQ(copy.GetSize(), 5);
  EXPECT_EQ(copy[1], 3);
  CQZ_PodArray other(8);
  // The element sizes, 8 and 2, differ, so the copy is refused.
  EXPECT_FALSE(other.Copy(array.Untyped()));
}
