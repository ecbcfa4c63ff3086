#include "pdf/objects/held_objects.h"

#include <algorithm>
#include <cstring>

#include "pdf/objects/object_limits.h"

CPDF_HeldObjects::CPDF_HeldObjects() : sparse_(kObjTableNodeBlock, kObjTableBuckets) {}

bool CPDF_HeldObjects::Set(uint32_t objnum, CPDF_Obj* obj) {
  if (objnum < denseSize_ || Cover(objnum)) {
    CPDF_Obj*& slot = dense_.get()[objnum];
    if (!slot) ++denseCount_;
    slot = obj;
    return true;
  }
  return sparse_.SetAt(Key(objnum), obj);
}

void CPDF_HeldObjects::Remove(uint32_t objnum) {
  if (objnum >= denseSize_) {
    sparse_.Remove(Key(objnum));
    return;
  }
  CPDF_Obj*& slot = dense_.get()[objnum];
  if (slot) --denseCount_;
  slot = nullptr;
}

void CPDF_HeldObjects::Clear() {
  dense_.reset();
  denseSize_ = 0;
  denseCount_ = 0;
  sparse_.RemoveAll();
}

bool CPDF_HeldObjects::Cover(uint32_t objnum) {
  const uint64_t reach =
      kHeldDenseNumbers + uint64_t{kHeldDenseNumbersPerObject} * (uint64_t{Count()} + 1);
  if (objnum >= reach) return false;
  const auto size = static_cast<uint32_t>(
      std::min<uint64_t>(std::max<uint64_t>(uint64_t{objnum} + 1, uint64_t{denseSize_} * 2),
                         reach));
  CQZ_UniqueBlock<CPDF_Obj*> grown(QZ_AllocN<CPDF_Obj*>(size, kQZ_AllocMayFail));
  if (!grown) return false;
  std::fill_n(grown.get(), size, nullptr);
  if (denseSize_ > 0) std::memcpy(grown.get(), dense_.get(), sizeof(CPDF_Obj*) * denseSize_);
  // Numbers the array now covers move out of the map.
  void* key = nullptr;
  void* value = nullptr;
  uint32_t moved = 0;
  for (QZ_Position pos = sparse_.GetStartPosition(); pos;) {
    sparse_.GetNext(pos, &key, &value);
    const auto n = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(key));
    if (n < size) {
      grown.get()[n] = static_cast<CPDF_Obj*>(value);
      ++moved;
    }
  }
  if (moved > 0) {
    for (uint32_t n = denseSize_; n < size; ++n) {
      if (grown.get()[n]) sparse_.Remove(Key(n));
    }
  }
  dense_ = std::move(grown);
  denseSize_ = size;
  denseCount_ += moved;
  return true;
}
