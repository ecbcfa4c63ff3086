/*
 * Maps numbers to objects, parsing one through the source on first request and holding it until it
 * is unloaded, replaced or the table ends. Held and Store take no lock themselves and rely on
 * their callers for it. A deleted object stays under its number, with only its own objnum_
 * changed, and so keeps ObjectAt from parsing that number again.
 */
#include "pdf/objects/object_table.h"

#include <algorithm>
#include <utility>

#include "pdf/objects/object_limits.h"
#include "pdf/objects/object_source.h"
#include "pdf/objects/parse_context.h"
#include "pdf/objects/scalar_objects.h"

CPDF_ObjTable::CPDF_ObjTable(IPDF_ObjectSource* source)
    : source_(source),
      lastObjNum_(source ? source->LastObjNum() : 0) {}

CPDF_ObjTable::~CPDF_ObjTable() { DestroyHeld(); }

void CPDF_ObjTable::DestroyHeld() {
  objects_.ForEach([](uint32_t, CPDF_Obj* obj) { CPDF_Obj::Destroy(obj); });
  objects_.Clear();
}

// Handing back the old record lets visits nest: CPDF_Doc::VisitPages installs its own list and
// restores the outer one at the end.
std::vector<uint32_t>* CPDF_ObjTable::SetLoadRecord(std::vector<uint32_t>* loaded) {
  std::lock_guard lock(lock_);
  return std::exchange(loadRecord_, loaded);
}

CPDF_Obj* CPDF_ObjTable::Held(uint32_t objnum) const { return objects_.Find(objnum); }

bool CPDF_ObjTable::Store(uint32_t objnum, CPDF_Obj* obj) {
  // Set comes first, so that on failure `obj` still has its old number and container.
  if (!objects_.Set(objnum, obj)) return false;
  obj->objnum_ = objnum;
  obj->container_ = nullptr;
  return true;
}

CPDF_Obj* CPDF_ObjTable::ObjectAt(uint32_t objnum, CPDF_ParseContext* context) {
  if (objnum == 0 || objnum == kDeletedObjNum) return nullptr;
  std::lock_guard lock(lock_);
  if (CPDF_Obj* held = Held(objnum)) return held->IsDeleted() ? nullptr : held;
  if (!source_) return nullptr;
  CPDF_Obj* obj = source_->ParseObject(this, objnum, context);
  if (!obj) return nullptr;
  if (CPDF_Obj* appeared = Held(objnum)) {
    // A nested request loaded the same number while this one was parsing. Others may hold
    // pointers to that object already, so it stays and the second copy goes.
    Discard(obj);
    return appeared->IsDeleted() ? nullptr : appeared;
  }
  if (!Store(objnum, obj)) {
    Discard(obj);
    return nullptr;
  }
  // CPDF_Doc::UnloadVisited keeps objects that carry the mark, so one just loaded has to start
  // without it.
  obj->SetChangedMark(false);
  if (objnum > lastObjNum_) lastObjNum_ = objnum;
  if (loadRecord_) loadRecord_->push_back(objnum);
  return obj;
}

uint8_t CPDF_ObjTable::KindOf(uint32_t objnum) {
  if (objnum == 0 || objnum == kDeletedObjNum) return kPdfNoKind;
  std::lock_guard lock(lock_);
  if (const CPDF_Obj* held = Held(objnum)) return held->Kind();
  if (!source_) return kPdfNoKind;
  CPDF_ParseContext context;
  context.flags = CPDF_ParseContext::kKindOnly;
  CPDF_Obj* obj = source_->ParseObject(this, objnum, &context);
  // Usually the source builds nothing here and leaves the kind in the context. An object built all
  // the same is used for its kind and not stored.
  if (!obj) return context.kind;
  const uint8_t kind = obj->Kind();
  Discard(obj);
  return kind;
}

uint32_t CPDF_ObjTable::AddObject(CPDF_Obj* obj) {
  if (!obj) return 0;
  if (obj->IsIndirect()) return obj->ObjNum();
  std::lock_guard lock(lock_);
  // The next number would be the deleted marker.
  if (lastObjNum_ >= kDeletedObjNum - 1) return 0;
  const uint32_t objnum = lastObjNum_ + 1;
  if (!Store(objnum, obj)) return 0;
  // Raised only once the object is stored, so a failed add uses up no number: after 7, the next
  // object still gets 8.
  lastObjNum_ = objnum;
  obj->SetChangedMark(true);
  return objnum;
}

bool CPDF_ObjTable::InsertObject(uint32_t objnum, CPDF_Obj* obj) {
  if (!obj || obj->IsIndirect()) return false;
  if (objnum == 0 || objnum == kDeletedObjNum) {
    Discard(obj);
    return false;
  }
  std::lock_guard lock(lock_);
  // Fetched before Store overwrites the entry and destroyed only after it succeeds, so a failed
  // insert leaves the old object in place. A deleted object is replaced as well, which makes its
  // number usable again.
  CPDF_Obj* old = Held(objnum);
  if (!Store(objnum, obj)) {
    Discard(obj);
    return false;
  }
  if (old) CPDF_Obj::Destroy(old);
  obj->SetChangedMark(false);
  if (objnum > lastObjNum_) lastObjNum_ = objnum;
  return true;
}

void CPDF_ObjTable::DeleteObject(uint32_t objnum) {
  if (objnum == 0 || objnum == kDeletedObjNum) return;
  std::lock_guard lock(lock_);
  CPDF_Obj* held = Held(objnum);
  // A number deleted before it was loaded keeps a placeholder, so that the writer still knows
  // the number was deleted rather than never defined.
  if (!held) {
    held = CPDF_NullObj::New().release();
    if (!Store(objnum, held)) {
      CPDF_Obj::Destroy(held);
      held = nullptr;
    }
  }
  // Has to follow Store, which sets objnum_ to the real number.
  if (held) held->objnum_ = kDeletedObjNum;
  if (source_) source_->MarkFree(objnum);
}

void CPDF_ObjTable::UnloadObject(uint32_t objnum) {
  std::lock_guard lock(lock_);
  CPDF_Obj* held = Held(objnum);
  if (!held || held->IsDeleted()) return;
  objects_.Remove(objnum);
  CPDF_Obj::Destroy(held);
}

uint32_t CPDF_ObjTable::LastObjNum() {
  std::lock_guard lock(lock_);
  return lastObjNum_;
}

void CPDF_ObjTable::RaiseLastObjNum(uint32_t objnum) {
  std::lock_guard lock(lock_);
  // With the deleted marker as last number, AddObject would refuse every new object.
  if (objnum > lastObjNum_ && objnum != kDeletedObjNum) lastObjNum_ = objnum;
}

CPDF_Obj* CPDF_ObjTable::HeldObject(uint32_t objnum) {
  std::lock_guard lock(lock_);
  return Held(objnum);
}

CQZ_PodArrayOf<uint32_t> CPDF_ObjTable::HeldNumbers() {
  std::lock_guard lock(lock_);
  CQZ_PodArrayOf<uint32_t> numbers;
  if (!numbers.SetSize(static_cast<int>(objects_.Count()))) return numbers;
  int i = 0;
  objects_.ForEach([&numbers, &i](uint32_t objnum, CPDF_Obj*) { numbers[i++] = objnum; });
  // ForEach gives the paged numbers first and then the map's, which may be smaller and come in no
  // order.
  std::sort(numbers.begin(), numbers.end());
  return numbers;
}
