/*
 * Checks the shared memory manager: its size limit, its out-of-memory handler and its observer.
 * The fixture installs RecordOom with its own log as user data before a test and removes it
 * afterwards, so tests read reported failures from log_. CFailingAllocator simulates exhaustion
 * and remembers the size it was last asked for.
 */
#include "base/mem_mgr.h"

#include <gtest/gtest.h>

#include "failing_allocator.h"

namespace {

struct OomLog {
  int calls = 0;
  size_t lastSize = 0;
};

void RecordOom(void* user, size_t size) {
  auto* log = static_cast<OomLog*>(user);
  ++log->calls;
  log->lastSize = size;
}

class CObserver : public IQZ_MemObserver {
 public:
  void OnAlloc(void*, size_t) override { ++allocs; }
  void OnRealloc(void*, void*, size_t) override { ++reallocs; }
  void OnFree(void*) override { ++frees; }
  int allocs = 0;
  int reallocs = 0;
  int frees = 0;
};

class MemMgrTest : public testing::Test {
 protected:
  void SetUp() override { CQZ_MemMgr::Get().SetOutOfMemoryHandler(RecordOom, &log_); }
  // The manager outlives the fixture, so the handler has to go before log_ does.
  void TearDown() override { CQZ_MemMgr::Get().SetOutOfMemoryHandler(nullptr, nullptr); }
  OomLog log_;
};

// The base class routes `new` and `delete` through the manager, which lets the tests fail or count
// them.
struct CTracked : CQZ_Object {
  int value = 7;
};

}  // namespace

TEST_F(MemMgrTest, CountedAllocationLimits) {
  CQZ_MemMgr& mgr = CQZ_MemMgr::Get();
  EXPECT_EQ(mgr.AllocCounted(0, 8), nullptr);
  EXPECT_EQ(mgr.AllocCounted(8, 0), nullptr);
  EXPECT_EQ(log_.calls, 0);  // a zero factor is not an out-of-memory case

  // 0x40000000 * 2 = 0x80000000, one above the 0x7FFFFFFF limit. The flag makes this a silent
  // null; without it the same request calls the handler.
  EXPECT_EQ(mgr.AllocCounted(0x40000000, 2, kQZ_AllocMayFail), nullptr);
  EXPECT_EQ(log_.calls, 0);
  EXPECT_EQ(mgr.AllocCounted(0x40000000, 2), nullptr);
  EXPECT_EQ(log_.calls, 1);
  EXPECT_EQ(mgr.AllocCounted(SIZE_MAX / 2, 4), nullptr);  // the product would wrap
  EXPECT_EQ(log_.calls, 2);

  // Exactly at the limit the request reaches the allocator.
  CFailingAllocator allocator;
  allocator.failing = true;
  EXPECT_EQ(mgr.AllocCounted(0x7FFFFFFF, 1, kQZ_AllocMayFail), nullptr);
  EXPECT_EQ(allocator.lastSize, 0x7FFFFFFFu);
  EXPECT_EQ(mgr.ReallocCounted(nullptr, 0x40000000, 2, kQZ_AllocMayFail), nullptr);
  EXPECT_EQ(allocator.lastSize, 0x7FFFFFFFu);  // not asked again
}

TEST_F(MemMgrTest, FailureCallsHandlerUnlessAcceptable) {
  CFailingAllocator allocator;
  allocator.failing = true;
  EXPECT_EQ(QZ_Alloc(16, kQZ_AllocMayFail), nullptr);
  EXPECT_EQ(log_.calls, 0);
  EXPECT_EQ(QZ_Alloc(16), nullptr);
  EXPECT_EQ(log_.calls, 1);
  EXPECT_EQ(log_.lastSize, 16u);
  EXPECT_EQ(QZ_AllocN<uint32_t>(4), nullptr);
  EXPECT_EQ(log_.calls, 2);
  // A failed `new` of an engine object yields null instead of throwing.
  EXPECT_EQ(new CTracked, nullptr);
}

TEST_F(MemMgrTest, ObserverSeesEveryCall) {
  CObserver observer;
  CQZ_MemMgr::Get().SetObserver(&observer);
  auto* object = new CTracked;
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(object->value, 7);
  delete object;
  void* block = QZ_Alloc(8);
  block = QZ_Realloc(block, 64);
  QZ_Free(block);
  QZ_Free(nullptr);
  // The observer lives on this stack frame, so the manager must let go of it before the test
  // returns.
  CQZ_MemMgr::Get().SetObserver(nullptr);
  // The two allocations are the object and the 8-byte block; freeing null is not reported, so
  // three release calls count as two.
  EXPECT_EQ(observer.allocs, 2);
  EXPECT_EQ(observer.reallocs, 1);
  EXPECT_EQ(observer.frees, 2);
}
