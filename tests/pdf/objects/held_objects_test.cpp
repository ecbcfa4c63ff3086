// The table's store of objects by number: whatever mix of dense and sparse numbers it is given,
// every number answers the object last set under it, including across the moves from the map
// into the array as the array grows.
#include "pdf/objects/held_objects.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "pdf/objects/object_limits.h"
#include "pdf/objects/scalar_objects.h"

namespace {

class HeldObjectsTest : public testing::Test {
 protected:
  CPDF_Obj* Fresh() {
    owned_.push_back(CPDF_NumberObj::NewInt(static_cast<int64_t>(owned_.size())));
    return owned_.back().get();
  }

  // Every number of `expected` answers its object, a few others none, and ForEach and Count
  // agree with it.
  void ExpectHolds(const CPDF_HeldObjects& held, const std::map<uint32_t, CPDF_Obj*>& expected) {
    for (const auto& [objnum, obj] : expected) EXPECT_EQ(held.Find(objnum), obj) << objnum;
    for (const uint32_t absent : {0u, 7u, 100000u, 0xFFFFFFFEu}) {
      if (!expected.contains(absent)) {
        EXPECT_EQ(held.Find(absent), nullptr) << absent;
      }
    }
    std::map<uint32_t, CPDF_Obj*> visited;
    held.ForEach([&visited](uint32_t objnum, CPDF_Obj* obj) { visited[objnum] = obj; });
    EXPECT_EQ(visited, expected);
    EXPECT_EQ(held.Count(), expected.size());
  }

  std::vector<CPDF_Owned<CPDF_NumberObj>> owned_;
};

TEST_F(HeldObjectsTest, EveryNumberAnswersItsLastObject) {
  struct Case {
    const char* name;
    std::vector<uint32_t> numbers;
  };
  const Case cases[] = {
      {"ascending", {1, 2, 3, 4, 5, 6}},
      {"descending", {5000, 4999, 1024, 1023, 3, 2, 1}},
      // Numbers a page apart use up the index's budget at first; the later ones wait in the
      // map until enough objects are held to give their pages slots.
      {"a page apart, then dense over them",
       [] {
         std::vector<uint32_t> numbers;
         for (uint32_t n = 1; n <= 100; ++n) numbers.push_back(n * 1024 + 5);
         for (uint32_t n = 1; n <= 30000; ++n) numbers.push_back(n);
         return numbers;
       }()},
      {"sparse", {16000000, 9000, 6000, kHeldIndexedNumbers, kHeldIndexedNumbers - 1}},
      {"the largest number", {0xFFFFFFFEu, 1}},
      {"set twice", {5, 5, 9000, 9000, 0xFFFFFFFEu, 0xFFFFFFFEu}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CPDF_HeldObjects held;
    std::map<uint32_t, CPDF_Obj*> expected;
    for (const uint32_t n : c.numbers) {
      CPDF_Obj* obj = Fresh();
      ASSERT_TRUE(held.Set(n, obj));
      expected[n] = obj;
    }
    ExpectHolds(held, expected);
  }
}

TEST_F(HeldObjectsTest, RemoveAndClearForgetNumbers) {
  CPDF_HeldObjects held;
  std::map<uint32_t, CPDF_Obj*> expected;
  for (const uint32_t n : {3u, 4u, 16000000u}) {
    expected[n] = Fresh();
    ASSERT_TRUE(held.Set(n, expected[n]));
  }
  held.Remove(3);
  held.Remove(16000000);
  held.Remove(5);  // never held
  expected.erase(3);
  expected.erase(16000000);
  ExpectHolds(held, expected);
  // A removed number can be held again.
  expected[3] = Fresh();
  ASSERT_TRUE(held.Set(3, expected[3]));
  ExpectHolds(held, expected);
  held.Clear();
  ExpectHolds(held, {});
}

}  // namespace
