// The process-wide memory manager through which every engine allocation goes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

// Allocation flags, passed with every call. Bit 0: the caller copes with failure, so no
// out-of-memory handler is called.
inline constexpr uint32_t kQZ_AllocMayFail = 1;

// Largest block a counted allocation may request.
inline constexpr size_t kQZ_MaxCountedBytes = 0x7FFFFFFF;

// A source of raw memory. The manager's default forwards to malloc/realloc/free; containers
// accept one as well (null means "the manager").
class IQZ_Allocator {
 public:
  virtual void* Alloc(size_t size, uint32_t flags) = 0;
  virtual void* Realloc(void* block, size_t size, uint32_t flags) = 0;
  virtual void Free(void* block, uint32_t flags) = 0;

 protected:
  ~IQZ_Allocator() = default;
};

// Told of every allocation, reallocation and free made through the manager.
class IQZ_MemObserver {
 public:
  virtual void OnAlloc(void* block, size_t size) = 0;
  virtual void OnRealloc(void* oldBlock, void* newBlock, size_t size) = 0;
  virtual void OnFree(void* block) = 0;

 protected:
  ~IQZ_MemObserver() = default;
};

// Called when an allocation without kQZ_AllocMayFail fails; it may free memory or end the
// process. The failed request is not retried.
using QZ_OutOfMemoryHandler = void (*)(void* user, size_t size);

class CQZ_MemMgr {
 public:
  // The one manager of the process.
  static CQZ_MemMgr& Get();

  CQZ_MemMgr(const CQZ_MemMgr&) = delete;
  CQZ_MemMgr& operator=(const CQZ_MemMgr&) = delete;

  // Plain allocation; null on failure.
  void* Alloc(size_t size, uint32_t flags = 0);
  // Realloc of a null block allocates. On failure the old block stays valid.
  void* Realloc(void* block, size_t size, uint32_t flags = 0);
  void Free(void* block, uint32_t flags = 0);

  // count * unit bytes. Null when a factor is 0 (no handler call) or when the product exceeds
  // kQZ_MaxCountedBytes (handler called unless kQZ_AllocMayFail).
  void* AllocCounted(size_t count, size_t unit, uint32_t flags = 0);
  void* ReallocCounted(void* block, size_t count, size_t unit, uint32_t flags = 0);

  // Null restores the runtime heap. Blocks must be freed by the allocator that made them.
  void SetAllocator(IQZ_Allocator* allocator);
  void SetObserver(IQZ_MemObserver* observer);
  void SetOutOfMemoryHandler(QZ_OutOfMemoryHandler handler, void* user);

 private:
  CQZ_MemMgr() = default;
  bool CheckCount(size_t count, size_t unit, uint32_t flags, size_t* bytes);
  void ReportFailure(size_t size, uint32_t flags);

  IQZ_Allocator* allocator_ = nullptr;
  IQZ_MemObserver* observer_ = nullptr;
  QZ_OutOfMemoryHandler oomHandler_ = nullptr;
  void* oomUser_ = nullptr;
};

// Shorthands for the manager.
inline void* QZ_Alloc(size_t size, uint32_t flags = 0) {
  return CQZ_MemMgr::Get().Alloc(size, flags);
}
inline void* QZ_Realloc(void* block, size_t size, uint32_t flags = 0) {
  return CQZ_MemMgr::Get().Realloc(block, size, flags);
}
inline void QZ_Free(void* block) { CQZ_MemMgr::Get().Free(block); }

// Typed counted allocation of `count` elements of T (uninitialised); null on failure.
template <typename T>
T* QZ_AllocN(size_t count, uint32_t flags = 0) {
  return static_cast<T*>(CQZ_MemMgr::Get().AllocCounted(count, sizeof(T), flags));
}
template <typename T>
T* QZ_ReallocN(T* block, size_t count, uint32_t flags = 0) {
  return static_cast<T*>(CQZ_MemMgr::Get().ReallocCounted(block, count, sizeof(T), flags));
}

// Raw allocation through a container's allocator, or the manager when it is null.
void* QZ_AllocWith(IQZ_Allocator* allocator, size_t size, uint32_t flags);
void* QZ_ReallocWith(IQZ_Allocator* allocator, void* block, size_t size, uint32_t flags);
void QZ_FreeWith(IQZ_Allocator* allocator, void* block);

// Deleter for std::unique_ptr over manager blocks: std::unique_ptr<uint8_t, CQZ_FreeDeleter>.
struct CQZ_FreeDeleter {
  void operator()(void* block) const { QZ_Free(block); }
};
template <typename T>
using CQZ_UniqueBlock = std::unique_ptr<T, CQZ_FreeDeleter>;

// Empty base of engine classes: `new` and `delete` go through the manager. A failed `new`
// yields null instead of throwing.
class CQZ_Object {
 public:
  static void* operator new(size_t size) noexcept;
  static void* operator new[](size_t size) noexcept;
  static void* operator new(size_t size, void* place) noexcept { (void)size; return place; }
  static void operator delete(void* block) noexcept;
  static void operator delete[](void* block) noexcept;
  static void operator delete(void* block, void* place) noexcept { (void)block; (void)place; }
};
