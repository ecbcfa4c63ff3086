/*
 * Keeps entries in a map of bare pointers and ties each stored value to its dictionary through the
 * container link. The typed Put functions create an object and hand it to Put; Put and AddEntry
 * both turn their argument into a storable pointer with Storable and leave the map change, the
 * link and the clean-up to StoreEntry. RenameKey and TakeAll move existing values without copying
 * them and so handle the map themselves. The readers start from Find, directly or through
 * FindTarget.
 */
#include "pdf/objects/dict_object.h"

#include "pdf/objects/scalar_objects.h"
#include "pdf/objects/stream_object.h"

CPDF_Owned<CPDF_DictObj> CPDF_DictObj::New() {
  return CPDF_Owned<CPDF_DictObj>(new CPDF_DictObj());
}

CPDF_DictObj::~CPDF_DictObj() {
  // The loop has no step of its own: NextEntry moves `pos` on before the value it returned is
  // discarded.
  for (int pos = FirstEntry(); pos >= 0;) DiscardChild(NextEntry(pos));
}

CPDF_Obj* CPDF_DictObj::NextEntry(int& pos, CQZ_ByteStr* key) const {
  // GetNext is given a place for the key even when the caller wants none.
  CQZ_ByteStr unused;
  void* value = nullptr;
  entries_.GetNext(pos, key ? key : &unused, &value);
  return static_cast<CPDF_Obj*>(value);
}

CPDF_Obj* CPDF_DictObj::Storable(CPDF_Obj* obj, CPDF_ObjTable* table) {
  if (!obj) return nullptr;
  if (obj->IsIndirect()) return CPDF_RefObj::New(table, obj->ObjNum()).release();
  return CanAdopt(obj) ? obj : nullptr;
}

bool CPDF_DictObj::StoreEntry(CQZ_ByteView key, CPDF_Obj* stored, bool add) {
  // An add leaves `old` null on purpose: an earlier entry with the same key stays in the map, so
  // its value must not be discarded.
  CPDF_Obj* old = add ? nullptr : Find(this, key);
  const bool ok = add ? entries_.AddWithoutCheck(key, stored) : entries_.SetAt(key, stored);
  if (!ok) {
    Discard(stored);
    return false;
  }
  stored->container_ = this;
  DiscardChild(old);
  MarkChanged();
  return true;
}

bool CPDF_DictObj::Put(CQZ_ByteView key, CPDF_Obj* obj, CPDF_ObjTable* table) {
  if (!obj) {
    // Answers true for a missing key too, since the key is absent either way.
    Remove(key);
    return true;
  }
  // An indirect object held here directly (just made indirect) still becomes a reference.
  if (Find(this, key) == obj && !obj->IsIndirect()) return true;
  CPDF_Obj* stored = Storable(obj, table);
  // A refused object never reaches StoreEntry, so the value already under the key stays.
  return stored && StoreEntry(key, stored, false);
}

bool CPDF_DictObj::PutInt(CQZ_ByteView key, int32_t value) {
  return Put(key, CPDF_NumberObj::NewInt(value));
}

bool CPDF_DictObj::PutInt64(CQZ_ByteView key, int64_t value) {
  return Put(key, CPDF_NumberObj::NewInt(value));
}

bool CPDF_DictObj::PutReal(CQZ_ByteView key, float value) {
  return Put(key, CPDF_NumberObj::NewReal(value));
}

bool CPDF_DictObj::PutBool(CQZ_ByteView key, bool value) {
  return Put(key, CPDF_BoolObj::New(value));
}

bool CPDF_DictObj::PutName(CQZ_ByteView key, CQZ_ByteView name) {
  return Put(key, CPDF_NameObj::New(name));
}

bool CPDF_DictObj::PutText(CQZ_ByteView key, CQZ_ByteView bytes) {
  return Put(key, CPDF_StringObj::New(bytes, false));
}

bool CPDF_DictObj::PutRef(CQZ_ByteView key, CPDF_ObjTable* table, uint32_t refNum) {
  return Put(key, CPDF_RefObj::New(table, refNum));
}

// Unlike Put, a null `obj` removes nothing here: Storable gives null and the answer is false.
bool CPDF_DictObj::AddEntry(CQZ_ByteView key, CPDF_Obj* obj, CPDF_ObjTable* table) {
  CPDF_Obj* stored = Storable(obj, table);
  return stored && StoreEntry(key, stored, true);
}

bool CPDF_DictObj::AddRefEntry(CQZ_ByteView key, CPDF_ObjTable* table, uint32_t refNum) {
  return AddEntry(key, CPDF_RefObj::New(table, refNum));
}

bool CPDF_DictObj::Remove(CQZ_ByteView key, bool discard) {
  // The map holds bare pointers, so the value must be found before its entry goes, or nothing
  // could free it or clear its link.
  CPDF_Obj* value = Find(this, key);
  if (!value) return false;
  entries_.Remove(key);
  // An object that still names a container is refused by other containers, so a caller taking the
  // value over needs this cleared.
  value->container_ = nullptr;
  if (discard) Discard(value);
  MarkChanged();
  return true;
}

// With entries A, B, C and no freed ones, renaming A to D gives D, B, C. Renaming A to C instead
// leaves B, C, where C now holds A's value in its old place and C's former value is discarded. The
// moved value keeps its container link, which already names this dictionary.
void CPDF_DictObj::RenameKey(CQZ_ByteView oldKey, CQZ_ByteView newKey) {
  CPDF_Obj* value = Find(this, oldKey);
  if (!value || oldKey == newKey) return;
  CPDF_Obj* replaced = Find(this, newKey);
  // Freeing the old entry first lets a new key take its place in the entry order.
  entries_.Remove(oldKey);
  if (entries_.SetAt(newKey, value)) {
    DiscardChild(replaced);
  } else if (!entries_.AddWithoutCheck(oldKey, value)) {
    // Out of memory with the value held nowhere: it cannot be kept.
    value->container_ = nullptr;
    Discard(value);
  }
  MarkChanged();
}

void CPDF_DictObj::TakeAll(CPDF_DictObj* other) {
  // If `other` lay inside this dictionary, discarding the old values would free it; if it held
  // this one, taking its entries would make this dictionary contain itself.
  if (!other || IsSelfOrContainer(other) || other->IsSelfOrContainer(this)) return;
  for (int pos = FirstEntry(); pos >= 0;) DiscardChild(NextEntry(pos));
  entries_.RemoveAll();
  CQZ_ByteStr key;
  for (int pos = other->FirstEntry(); pos >= 0;) {
    CPDF_Obj* value = other->NextEntry(pos, &key);
    // No look-up is needed in a map just emptied, and repeated keys in `other` keep their separate
    // entries.
    if (entries_.AddWithoutCheck(key, value)) {
      value->container_ = this;
    } else {
      value->container_ = nullptr;
      Discard(value);
    }
  }
  // Emptied after the walk, which needs an unchanged map. Left in place, the entries would be
  // discarded a second time by the destructor of `other`.
  other->entries_.RemoveAll();
  MarkChanged();
  other->MarkChanged();
}

CPDF_Obj* Find(const CPDF_DictObj* dict, CQZ_ByteView key) {
  return dict ? static_cast<CPDF_Obj*>(dict->entries_.Lookup(key)) : nullptr;
}

bool HasKey(const CPDF_DictObj* dict, CQZ_ByteView key) { return Find(dict, key) != nullptr; }

CPDF_Obj* FindTarget(const CPDF_DictObj* dict, CQZ_ByteView key) {
  return Follow(Find(dict, key));
}

CQZ_ByteStr TextAt(const CPDF_DictObj* dict, CQZ_ByteView key) { return ToText(Find(dict, key)); }

CQZ_ByteStr TextAtOr(const CPDF_DictObj* dict, CQZ_ByteView key, CQZ_ByteView fallback) {
  if (!dict) return CQZ_ByteStr();
  const CPDF_Obj* value = Find(dict, key);
  return value ? ToText(value) : CQZ_ByteStr(fallback);
}

CQZ_ByteView TextViewAt(const CPDF_DictObj* dict, CQZ_ByteView key) {
  return TextView(Find(dict, key));
}

int32_t IntAt(const CPDF_DictObj* dict, CQZ_ByteView key) { return ToInt(Find(dict, key)); }

int32_t IntAtOr(const CPDF_DictObj* dict, CQZ_ByteView key, int32_t fallback) {
  const CPDF_Obj* value = Find(dict, key);
  // The fallback serves a missing key only; a value of another kind still goes through ToInt.
  return value ? ToInt(value) : fallback;
}

int64_t Int64At(const CPDF_DictObj* dict, CQZ_ByteView key) { return ToInt64(Find(dict, key)); }

float RealAt(const CPDF_DictObj* dict, CQZ_ByteView key) { return ToReal(Find(dict, key)); }

int32_t BoolAtOr(const CPDF_DictObj* dict, CQZ_ByteView key, int32_t fallback) {
  const CPDF_BoolObj* value = AsBool(Find(dict, key));
  // A stored false gives 0, so a fallback of -1 lets the caller tell false from missing.
  return value ? (value->Value() ? 1 : 0) : fallback;
}

CPDF_DictObj* DictAt(const CPDF_DictObj* dict, CQZ_ByteView key) {
  CPDF_Obj* target = FindTarget(dict, key);
  if (CPDF_StreamObj* stream = AsStream(target)) return stream->Dict();
  return AsDict(target);
}

CPDF_ArrayObj* ArrayAt(const CPDF_DictObj* dict, CQZ_ByteView key) {
  return AsArray(FindTarget(dict, key));
}

CPDF_StreamObj* StreamAt(const CPDF_DictObj* dict, CQZ_ByteView key) {
  return AsStream(FindTarget(dict, key));
}

CPDF_Rect RectAt(const CPDF_DictObj* dict, CQZ_ByteView key) {
  return ToRect(ArrayAt(dict, key));
}

CPDF_Matrix MatrixAt(const CPDF_DictObj* dict, CQZ_ByteView key) {
  return ToMatrix(ArrayAt(dict, key));
}
