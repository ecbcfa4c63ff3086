/*
 * Routes allocations to the installed allocator or, without one, to the C heap, and tells the
 * observer of each success. The counted forms check the product in CheckCount and then use the
 * plain ones. Failures meet in ReportFailure, which calls the handler unless the caller said it
 * can cope.
 */
#include "base/mem_mgr.h"

#include <cstdlib>

CQZ_MemMgr& CQZ_MemMgr::Get() {
  static CQZ_MemMgr manager;
  return manager;
}

void CQZ_MemMgr::ReportFailure(size_t size, uint32_t flags) {
  if (!(flags & kQZ_AllocMayFail) && oomHandler_) oomHandler_(oomUser_, size);
}

void* CQZ_MemMgr::Alloc(size_t size, uint32_t flags) {
  void* block = allocator_ ? allocator_->Alloc(size, flags) : std::malloc(size);
  if (!block) {
    ReportFailure(size, flags);
    return nullptr;
  }
  if (observer_) observer_->OnAlloc(block, size);
  return block;
}

void* CQZ_MemMgr::Realloc(void* block, size_t size, uint32_t flags) {
  void* grown = allocator_ ? allocator_->Realloc(block, size, flags) : std::realloc(block, size);
  if (!grown) {
    // Nothing is freed on this path, and the observer is not told, so its record of the old block
    // still holds.
    ReportFailure(size, flags);
    return nullptr;
  }
  if (observer_) observer_->OnRealloc(block, grown, size);
  return grown;
}

void CQZ_MemMgr::Free(void* block, uint32_t flags) {
  if (!block) return;
  // Told before the release, while the address still belongs to this block and cannot have been
  // handed out again.
  if (observer_) observer_->OnFree(block);
  if (allocator_)
    allocator_->Free(block, flags);
  else
    std::free(block);
}

bool CQZ_MemMgr::CheckCount(size_t count, size_t unit, uint32_t flags, size_t* bytes) {
  if (count == 0 || unit == 0) return false;
  // Dividing the limit avoids an overflowing product: with unit 4, counts above 0x1FFFFFFF are
  // refused. The handler then gets the limit as the size, as the true product may not fit in
  // size_t.
  if (count > kQZ_MaxCountedBytes / unit) {
    ReportFailure(kQZ_MaxCountedBytes, flags);
    return false;
  }
  *bytes = count * unit;
  return true;
}

void* CQZ_MemMgr::AllocCounted(size_t count, size_t unit, uint32_t flags) {
  size_t bytes = 0;
  return CheckCount(count, unit, flags, &bytes) ? Alloc(bytes, flags) : nullptr;
}

void* CQZ_MemMgr::ReallocCounted(void* block, size_t count, size_t unit, uint32_t flags) {
  size_t bytes = 0;
  return CheckCount(count, unit, flags, &bytes) ? Realloc(block, bytes, flags) : nullptr;
}

void CQZ_MemMgr::SetAllocator(IQZ_Allocator* allocator) { allocator_ = allocator; }

void CQZ_MemMgr::SetObserver(IQZ_MemObserver* observer) { observer_ = observer; }

void CQZ_MemMgr::SetOutOfMemoryHandler(QZ_OutOfMemoryHandler handler, void* user) {
  oomHandler_ = handler;
  oomUser_ = user;
}

void* QZ_AllocWith(IQZ_Allocator* allocator, size_t size, uint32_t flags) {
  // A container's own allocator is called directly, so the manager's observer and out-of-memory
  // handler hear nothing of it.
  return allocator ? allocator->Alloc(size, flags) : CQZ_MemMgr::Get().Alloc(size, flags);
}

void* QZ_ReallocWith(IQZ_Allocator* allocator, void* block, size_t size, uint32_t flags) {
  return allocator ? allocator->Realloc(block, size, flags)
                   : CQZ_MemMgr::Get().Realloc(block, size, flags);
}

void QZ_FreeWith(IQZ_Allocator* allocator, void* block) {
  if (!block) return;
  if (allocator)
    allocator->Free(block, 0);
  else
    CQZ_MemMgr::Get().Free(block);
}

// Being noexcept, it lets a new expression test for null and skip the constructor.
void* CQZ_Object::operator new(size_t size) noexcept { return QZ_Alloc(size); }

void* CQZ_Object::operator new[](size_t size) noexcept { return QZ_Alloc(size); }

void CQZ_Object::operator delete(void* block) noexcept { QZ_Free(block); }

void CQZ_Object::operator delete[](void* block) noexcept { QZ_Free(block); }
