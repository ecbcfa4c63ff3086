/*
 * Keeps object pointers by number in two places: pages of 1024 slots where AddPage grants one, and
 * the hash map for the other numbers. A number is in one place only: once its page exists, Find,
 * Set and Remove look there and not in the map. The pointers are not owned, so replacing or
 * removing one destroys nothing.
 */
#include "pdf/objects/held_objects.h"

#include <algorithm>

#include "pdf/objects/object_limits.h"

CPDF_HeldObjects::CPDF_HeldObjects() : sparse_(kObjTableNodeBlock, kObjTableBuckets) {}

bool CPDF_HeldObjects::Set(uint32_t objnum, CPDF_Obj* obj) {
  const uint32_t page = objnum >> kPageBits;
  if ((page < pages_.size() && pages_[page]) || AddPage(objnum)) {
    CPDF_Obj*& slot = pages_[page].get()[objnum & kPageMask];
    if (!slot) ++pagedCount_;
    slot = obj;
    return true;
  }
  return sparse_.SetAt(Key(objnum), obj);
}

void CPDF_HeldObjects::Remove(uint32_t objnum) {
  const uint32_t page = objnum >> kPageBits;
  if (page >= pages_.size() || !pages_[page]) {
    sparse_.Remove(Key(objnum));
    return;
  }
  CPDF_Obj*& slot = pages_[page].get()[objnum & kPageMask];
  if (slot) --pagedCount_;
  slot = nullptr;
}

void CPDF_HeldObjects::Clear() {
  pages_.clear();
  pageCount_ = 0;
  pagedCount_ = 0;
  sparse_.RemoveAll();
}

bool CPDF_HeldObjects::AddPage(uint32_t objnum) {
  const uint32_t page = objnum >> kPageBits;
  if (objnum >= kHeldIndexedNumbers) return false;
  // The + 1 stands for the object about to be stored. With nothing held the budget is 4096 + 8 =
  // 4104 slots, enough for four pages of 1024; a fifth brings the total to 5120 and needs 127
  // objects held.
  const uint64_t budget =
      kHeldIndexedSlots + uint64_t{kHeldIndexedSlotsPerObject} * (uint64_t{Count()} + 1);
  if ((uint64_t{pageCount_} + 1) << kPageBits > budget) return false;
  CQZ_UniqueBlock<CPDF_Obj*> slots(QZ_AllocN<CPDF_Obj*>(kPageMask + 1, kQZ_AllocMayFail));
  if (!slots) return false;
  std::fill_n(slots.get(), kPageMask + 1, nullptr);
  if (page >= pages_.size()) {
    // The directory grows by doubling; numbers below kHeldIndexedNumbers bound it.
    const size_t size = std::max<size_t>(page + 1, pages_.size() * 2);
    pages_.resize(std::min<size_t>(size, (kHeldIndexedNumbers >> kPageBits) + 1));
  }
  // Numbers of the page that the map held move into it.
  std::vector<uint32_t> moved;
  void* key = nullptr;
  void* value = nullptr;
  for (QZ_Position pos = sparse_.GetStartPosition(); pos;) {
    sparse_.GetNext(pos, &key, &value);
    const auto n = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(key));
    if (n >> kPageBits != page) continue;
    slots.get()[n & kPageMask] = static_cast<CPDF_Obj*>(value);
    moved.push_back(n);
  }
  // Removed after the walk, so that the map does not change while a position in it is in use.
  for (const uint32_t n : moved) sparse_.Remove(Key(n));
  pages_[page] = std::move(slots);
  ++pageCount_;
  pagedCount_ += static_cast<uint32_t>(moved.size());
  return true;
}
