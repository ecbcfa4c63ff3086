// The objects an object table holds, by number. Numbers that are dense, as nearly all of a
// file's are, are found by index in an array; the others in a hash map. The array grows only
// while the numbers held stay dense, so a sparse source (one object numbered 16000000) costs
// what it holds, not what its largest number says.
#pragma once

#include <cstdint>

#include "base/mem_mgr.h"
#include "base/ptr_map.h"

class CPDF_Obj;

class CPDF_HeldObjects {
 public:
  CPDF_HeldObjects();
  CPDF_HeldObjects(const CPDF_HeldObjects&) = delete;
  CPDF_HeldObjects& operator=(const CPDF_HeldObjects&) = delete;

  CPDF_Obj* Find(uint32_t objnum) const {
    if (objnum < denseSize_) return dense_.get()[objnum];
    void* value = nullptr;
    return sparse_.Lookup(Key(objnum), &value) ? static_cast<CPDF_Obj*>(value) : nullptr;
  }
  // Holds `obj` (not null) under `objnum` in place of what was held there. False when memory
  // ran out; nothing changed then.
  bool Set(uint32_t objnum, CPDF_Obj* obj);
  void Remove(uint32_t objnum);
  // Forgets everything; the objects are the caller's.
  void Clear();
  uint32_t Count() const { return denseCount_ + static_cast<uint32_t>(sparse_.GetCount()); }

  // Calls `visit(objnum, obj)` for every object held, in no particular order.
  template <typename Visit>
  void ForEach(Visit visit) const {
    for (uint32_t n = 0; n < denseSize_; ++n) {
      if (CPDF_Obj* obj = dense_.get()[n]) visit(n, obj);
    }
    void* key = nullptr;
    void* value = nullptr;
    for (QZ_Position pos = sparse_.GetStartPosition(); pos;) {
      sparse_.GetNext(pos, &key, &value);
      visit(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(key)),
            static_cast<CPDF_Obj*>(value));
    }
  }

 private:
  static const void* Key(uint32_t objnum) {
    return reinterpret_cast<const void*>(static_cast<uintptr_t>(objnum));
  }
  // Grows the array to cover `objnum` when the numbers held are dense enough for it; false
  // when they are not or memory ran out.
  bool Cover(uint32_t objnum);

  CQZ_UniqueBlock<CPDF_Obj*> dense_;
  uint32_t denseSize_ = 0;
  uint32_t denseCount_ = 0;
  CQZ_PtrMap sparse_;
};
