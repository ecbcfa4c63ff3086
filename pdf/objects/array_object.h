// The array kind: an ordered list of objects that it owns.
#pragma once

#include <cstdint>

#include "base/byte_view.h"
#include "base/pod_array.h"
#include "pdf/objects/pdf_object.h"

class CPDF_StreamObj;

// A rectangle as left, right, bottom, top; empty when right <= left or top <= bottom.
struct CPDF_Rect {
  float left = 0;
  float right = 0;
  float bottom = 0;
  float top = 0;

  bool IsEmpty() const { return right <= left || top <= bottom; }
};

// The six numbers a, b, c, d, e, f of a matrix; the identity by default.
struct CPDF_Matrix {
  float a = 1;
  float b = 0;
  float c = 0;
  float d = 1;
  float e = 0;
  float f = 0;
};

class CPDF_ArrayObj final : public CPDF_Obj {
 public:
  static CPDF_Owned<CPDF_ArrayObj> New();

  // Every change below marks the change (MarkChanged). Storing takes ownership of a direct
  // object (it is discarded when the store fails); an indirect object stays with its table
  // and a new reference to it, bound to `table`, is stored instead. A direct object that
  // another container holds, or that holds this array, is refused and left alone.

  // Appends; false when nothing was stored.
  bool Push(CPDF_Obj* obj, CPDF_ObjTable* table = nullptr);
  template <typename T>
  bool Push(CPDF_Owned<T> obj, CPDF_ObjTable* table = nullptr) {
    return Push(obj.release(), table);
  }
  bool PushName(CQZ_ByteView bytes);
  // Discards element i and stores `obj` in its place; false (and `obj` discarded) when i is
  // out of range.
  bool Replace(int i, CPDF_Obj* obj, CPDF_ObjTable* table = nullptr);
  template <typename T>
  bool Replace(int i, CPDF_Owned<T> obj, CPDF_ObjTable* table = nullptr) {
    return Replace(i, obj.release(), table);
  }
  // Discards element i and closes the gap; nothing when i is out of range.
  void Drop(int i);

 private:
  friend class CPDF_Obj;
  friend int Count(const CPDF_ArrayObj* array);
  friend CPDF_Obj* At(const CPDF_ArrayObj* array, int i);
  CPDF_ArrayObj() : CPDF_Obj(kPdfArray) {}
  ~CPDF_ArrayObj();

  // `obj` ready to be stored here: itself, or a new reference for an indirect object; null
  // when it must not or cannot be stored (a refused direct object is left alone).
  CPDF_Obj* Storable(CPDF_Obj* obj, CPDF_ObjTable* table);

  CQZ_PodArrayOf<CPDF_Obj*> elements_;
};

// --- Reading; null arrays and indexes outside 0..count-1 answer "missing". Reading a
// container does not make its elements const: objects form a graph of shared, mutable nodes.

CPDF_ArrayObj* AsArray(CPDF_Obj* obj);
const CPDF_ArrayObj* AsArray(const CPDF_Obj* obj);

int Count(const CPDF_ArrayObj* array);
// The stored element, not followed.
CPDF_Obj* At(const CPDF_ArrayObj* array, int i);
// Follow of the element.
CPDF_Obj* TargetAt(const CPDF_ArrayObj* array, int i);
CQZ_ByteStr TextAt(const CPDF_ArrayObj* array, int i);
CQZ_ByteView TextViewAt(const CPDF_ArrayObj* array, int i);
int32_t IntAt(const CPDF_ArrayObj* array, int i);
float RealAt(const CPDF_ArrayObj* array, int i);
// The followed element when it is a dictionary, or a stream's dictionary; otherwise none.
CPDF_DictObj* DictAt(const CPDF_ArrayObj* array, int i);
// The followed element when it is of that kind; otherwise none.
CPDF_ArrayObj* ArrayAt(const CPDF_ArrayObj* array, int i);
CPDF_StreamObj* StreamAt(const CPDF_ArrayObj* array, int i);
// Exactly 4 elements: left, bottom, right, top; otherwise all 0.
CPDF_Rect ToRect(const CPDF_ArrayObj* array);
// Exactly 6 elements: a..f; otherwise the identity.
CPDF_Matrix ToMatrix(const CPDF_ArrayObj* array);
