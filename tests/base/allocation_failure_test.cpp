// Every foundation type answers an allocation failure with a result, leaving data unchanged.
#include <gtest/gtest.h>

#include "base/byte_string.h"
#include "base/chunked_array.h"
#include "base/compact_str_map.h"
#include "base/pod_array.h"
#include "base/ptr_map.h"
#include "base/str_map.h"
#include "base/wide_string.h"
#include "failing_allocator.h"

TEST(AllocationFailure, StringsStayEmptyOrUnchanged) {
  // Both strings are made while allocation still works, so there is content that the failing calls
  // must preserve.
  CQZ_ByteStr kept("kept");
  CQZ_WideStr wide(u"wide");
  CFailingAllocator allocator;
  allocator.failing = true;
  // A constructor cannot return a result, so its failure shows as an empty string.
  EXPECT_TRUE(CQZ_ByteStr("abc").IsEmpty());
  EXPECT_TRUE(CQZ_WideStr(u"abc").IsEmpty());
  EXPECT_FALSE(kept.Append("-more"));
  EXPECT_EQ(kept, "kept");
  EXPECT_FALSE(wide.Append(u"-more"));
  EXPECT_EQ(wide, u"wide");
  // Copying shares the block and allocates nothing, so it works even now.
  CQZ_ByteStr shared(kept);
  shared.SetAt(0, 'K');  // needs a private copy, which cannot be made
  EXPECT_EQ(kept, "kept");
  // Insert answers the length, here the unchanged 4.
  EXPECT_EQ(shared.Insert(0, 'x'), 4);
  EXPECT_EQ(shared.GetBuffer(100), nullptr);
  EXPECT_TRUE(CQZ_ByteStr::Formatted("%d", 5).IsEmpty());
}

TEST(AllocationFailure, ContainersRefuseToGrow) {
  CQZ_PodArrayOf<int> array;
  // The one element added beforehand lets the test see that a refused SetSize keeps size and
  // content.
  array.Add(1);
  CQZ_PtrMap ptrMap;
  CQZ_StrMap strMap;
  CQZ_CompactStrMap compact;
  CQZ_ChunkedArray chunks(8);
  CFailingAllocator allocator;
  allocator.failing = true;
  EXPECT_FALSE(array.SetSize(100));
  EXPECT_EQ(array.GetSize(), 1);
  EXPECT_EQ(array[0], 1);
  // Any non-null address serves as the key. GetSlot adds a missing key, so a failure must give
  // null and leave the count alone.
  EXPECT_EQ(ptrMap.GetSlot(&allocator), nullptr);
  EXPECT_EQ(ptrMap.GetCount(), 0);
  EXPECT_EQ(strMap.GetSlot("key"), nullptr);
  EXPECT_EQ(strMap.GetCount(), 0);
  EXPECT_FALSE(compact.SetAt("key", nullptr));
  EXPECT_EQ(compact.GetCount(), 0);
  EXPECT_EQ(chunks.Add(), nullptr);
  EXPECT_EQ(chunks.GetCount(), 0);
}
