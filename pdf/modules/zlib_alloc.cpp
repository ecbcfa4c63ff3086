/*
 * Supplies the allocation hooks a z_stream needs before inflateInit or deflateInit, which already
 * allocate zlib's internal state through them.
 */
#include "pdf/modules/zlib_alloc.h"

#include "base/mem_mgr.h"

namespace {

voidpf ZlibAlloc(voidpf, uInt items, uInt size) {
  return CQZ_MemMgr::Get().AllocCounted(items, size, kQZ_AllocMayFail);
}

void ZlibFree(voidpf, voidpf block) { QZ_Free(block); }

}  // namespace

void SetZlibAllocator(z_stream* stream) {
  stream->zalloc = ZlibAlloc;
  stream->zfree = ZlibFree;
  stream->opaque = Z_NULL;
}
