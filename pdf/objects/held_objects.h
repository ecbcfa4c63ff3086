// The objects an object table holds, by number. Numbers are found by index in pages of slots,
// allocated where objects are held, as long as the slots stay within a budget that grows with
// the objects held; beyond it, and for very large numbers, in a hash map. Nearly all of a
// file's numbers are dense and so found by index, while a sparse source (one object numbered
// 16000000) costs what it holds, not what its largest number says.
#pragma once

#include <cstdint>
#include <vector>

#include "base/mem_mgr.h"
#include "base/ptr_map.h"

class CPDF_Obj;

class CPDF_HeldObjects {
 public:
  CPDF_HeldObjects();
  CPDF_HeldObjects(const CPDF_HeldObjects&) = delete;
  CPDF_HeldObjects& operator=(const CPDF_HeldObjects&) = delete;

  CPDF_Obj* Find(uint32_t objnum) const {
    const uint32_t page = objnum >> kPageBits;
    if (page < pages_.size() && pages_[page]) return pages_[page].get()[objnum & kPageMask];
    void* value = nullptr;
    return !sparse_.IsEmpty() && sparse_.Lookup(Key(objnum), &value)
               ? static_cast<CPDF_Obj*>(value)
               : nullptr;
  }
  // Holds `obj` (not null) under `objnum` in place of what was held there. False when memory
  // ran out; nothing changed then.
  bool Set(uint32_t objnum, CPDF_Obj* obj);
  void Remove(uint32_t objnum);
  // Forgets everything; the objects are the caller's.
  void Clear();
  uint32_t Count() const { return pagedCount_ + static_cast<uint32_t>(sparse_.GetCount()); }

  // Calls `visit(objnum, obj)` for every object held, in no particular order.
  template <typename Visit>
  void ForEach(Visit visit) const {
    for (uint32_t page = 0; page < pages_.size(); ++page) {
      if (!pages_[page]) continue;
      for (uint32_t i = 0; i <= kPageMask; ++i) {
        if (CPDF_Obj* obj = pages_[page].get()[i]) visit((page << kPageBits) | i, obj);
      }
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
  static constexpr uint32_t kPageBits = 10;
  static constexpr uint32_t kPageMask = (1u << kPageBits) - 1;

  static const void* Key(uint32_t objnum) {
    return reinterpret_cast<const void*>(static_cast<uintptr_t>(objnum));
  }
  // Allocates the page of `objnum` when the budget allows it, moving in what the map held of
  // its numbers; false when it does not or memory ran out.
  bool AddPage(uint32_t objnum);

  std::vector<CQZ_UniqueBlock<CPDF_Obj*>> pages_;
  uint32_t pageCount_ = 0;
  uint32_t pagedCount_ = 0;
  CQZ_PtrMap sparse_;
};
