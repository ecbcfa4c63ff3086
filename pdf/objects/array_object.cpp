/*
 * Builds and changes arrays whose elements point back to the array as their container, and reads
 * elements by index. Push and Replace first pass the incoming object through Storable, which
 * settles what may be held, and only then touch the element list. The container link and the
 * change mark follow a successful store. The element readers all go through At, so a null array or
 * a bad index reaches the conversion functions as a null object.
 */
#include "pdf/objects/array_object.h"

#include "pdf/objects/dict_object.h"
#include "pdf/objects/scalar_objects.h"
#include "pdf/objects/stream_object.h"

CPDF_Owned<CPDF_ArrayObj> CPDF_ArrayObj::New() {
  return CPDF_Owned<CPDF_ArrayObj>(new CPDF_ArrayObj());
}

CPDF_ArrayObj::~CPDF_ArrayObj() {
  for (CPDF_Obj* element : elements_) DiscardChild(element);
}

CPDF_Obj* CPDF_ArrayObj::Storable(CPDF_Obj* obj, CPDF_ObjTable* table) {
  if (!obj) return nullptr;
  if (obj->IsIndirect()) return CPDF_RefObj::New(table, obj->ObjNum()).release();
  return CanAdopt(obj) ? obj : nullptr;
}

bool CPDF_ArrayObj::Push(CPDF_Obj* obj, CPDF_ObjTable* table) {
  CPDF_Obj* stored = Storable(obj, table);
  if (!stored) return false;
  if (!elements_.Add(stored)) {
    // For an indirect object this frees only the new reference; the object itself stays with its
    // table.
    Discard(stored);
    return false;
  }
  stored->container_ = this;
  MarkChanged();
  return true;
}

bool CPDF_ArrayObj::PushName(CQZ_ByteView bytes) { return Push(CPDF_NameObj::New(bytes)); }

bool CPDF_ArrayObj::Replace(int i, CPDF_Obj* obj, CPDF_ObjTable* table) {
  CPDF_Obj** slot = elements_.GetAt(i);
  // An indirect object held here directly (just made indirect) still becomes a reference.
  if (slot && *slot == obj && !obj->IsIndirect()) return true;
  // Runs before the index check: with a bad index an adoptable object is discarded, while a
  // refused one is left alone.
  CPDF_Obj* stored = Storable(obj, table);
  if (!stored) return false;
  if (!slot) {
    Discard(stored);
    return false;
  }
  CPDF_Obj* old = *slot;
  *slot = stored;
  stored->container_ = this;
  DiscardChild(old);
  MarkChanged();
  return true;
}

void CPDF_ArrayObj::Drop(int i) {
  CPDF_Obj** slot = elements_.GetAt(i);
  if (!slot) return;
  // Saved before RemoveAt, which closes the gap and so changes what the slot holds.
  CPDF_Obj* old = *slot;
  elements_.RemoveAt(i);
  DiscardChild(old);
  MarkChanged();
}

int Count(const CPDF_ArrayObj* array) { return array ? array->elements_.GetSize() : 0; }

CPDF_Obj* At(const CPDF_ArrayObj* array, int i) {
  if (!array) return nullptr;
  CPDF_Obj* const* slot = array->elements_.GetAt(i);
  return slot ? *slot : nullptr;
}

CPDF_Obj* TargetAt(const CPDF_ArrayObj* array, int i) { return Follow(At(array, i)); }

CQZ_ByteStr TextAt(const CPDF_ArrayObj* array, int i) { return ToText(At(array, i)); }

CQZ_ByteView TextViewAt(const CPDF_ArrayObj* array, int i) { return TextView(At(array, i)); }

int32_t IntAt(const CPDF_ArrayObj* array, int i) { return ToInt(At(array, i)); }

float RealAt(const CPDF_ArrayObj* array, int i) { return ToReal(At(array, i)); }

CPDF_DictObj* DictAt(const CPDF_ArrayObj* array, int i) {
  CPDF_Obj* target = TargetAt(array, i);
  // AsDict matches the dictionary kind alone, so a stream needs its own test.
  if (CPDF_StreamObj* stream = AsStream(target)) return stream->Dict();
  return AsDict(target);
}

CPDF_ArrayObj* ArrayAt(const CPDF_ArrayObj* array, int i) { return AsArray(TargetAt(array, i)); }

CPDF_StreamObj* StreamAt(const CPDF_ArrayObj* array, int i) {
  return AsStream(TargetAt(array, i));
}

// The elements come as left, bottom, right, top, but the struct declares right second, so each is
// assigned by name. Nothing is reordered: 10, 0, 5, 8 keeps right = 5, and IsEmpty then answers
// true.
CPDF_Rect ToRect(const CPDF_ArrayObj* array) {
  CPDF_Rect rect;
  if (Count(array) != 4) return rect;
  rect.left = RealAt(array, 0);
  rect.bottom = RealAt(array, 1);
  rect.right = RealAt(array, 2);
  rect.top = RealAt(array, 3);
  return rect;
}

CPDF_Matrix ToMatrix(const CPDF_ArrayObj* array) {
  CPDF_Matrix matrix;
  if (Count(array) != 6) return matrix;
  matrix.a = RealAt(array, 0);
  matrix.b = RealAt(array, 1);
  matrix.c = RealAt(array, 2);
  matrix.d = RealAt(array, 3);
  matrix.e = RealAt(array, 4);
  matrix.f = RealAt(array, 5);
  return matrix;
}
