// The dictionary kind: keys (name bytes without "/") mapped to objects that it owns, kept in
// entry order: a new key takes the first entry freed by an earlier removal, else goes last.
#pragma once

#include <cstdint>

#include "base/byte_string.h"
#include "base/compact_str_map.h"
#include "pdf/objects/array_object.h"
#include "pdf/objects/pdf_object.h"

class CPDF_StreamObj;

class CPDF_DictObj final : public CPDF_Obj {
 public:
  static CPDF_Owned<CPDF_DictObj> New();

  // Every change below marks the change (MarkChanged). Storing takes ownership of a direct
  // object (it is discarded when the store fails); an indirect object stays with its table
  // and a new reference to it, bound to `table`, is stored instead. A direct object that
  // another container holds, or that holds this dictionary, is refused and left alone.

  // Stores `obj` under `key`: nothing happens when it already is the stored value; otherwise
  // the old value is discarded and the new one replaces it in place, or is added. A null
  // `obj` removes the key. False when nothing was stored.
  bool Put(CQZ_ByteView key, CPDF_Obj* obj, CPDF_ObjTable* table = nullptr);
  template <typename T>
  bool Put(CQZ_ByteView key, CPDF_Owned<T> obj, CPDF_ObjTable* table = nullptr) {
    return Put(key, obj.release(), table);
  }
  bool PutInt(CQZ_ByteView key, int32_t value);
  bool PutInt64(CQZ_ByteView key, int64_t value);
  bool PutReal(CQZ_ByteView key, float value);
  bool PutBool(CQZ_ByteView key, bool value);
  bool PutName(CQZ_ByteView key, CQZ_ByteView name);
  // A literal string (hex flag clear).
  bool PutText(CQZ_ByteView key, CQZ_ByteView bytes);
  // A reference to object `refNum` of `table`, generation 0.
  bool PutRef(CQZ_ByteView key, CPDF_ObjTable* table, uint32_t refNum);

  // Adds an entry without looking for an existing one (a repeated key then has two entries
  // and lookups find the first). False when nothing was stored.
  bool AddEntry(CQZ_ByteView key, CPDF_Obj* obj, CPDF_ObjTable* table = nullptr);
  template <typename T>
  bool AddEntry(CQZ_ByteView key, CPDF_Owned<T> obj, CPDF_ObjTable* table = nullptr) {
    return AddEntry(key, obj.release(), table);
  }
  bool AddRefEntry(CQZ_ByteView key, CPDF_ObjTable* table, uint32_t refNum);

  // Frees the key's entry, discarding the value when `discard` is set; otherwise the caller
  // takes over the value (found before with Find). False when the key is missing.
  bool Remove(CQZ_ByteView key, bool discard = true);
  // Moves the value of `oldKey` to `newKey`, discarding a value stored under `newKey`.
  // Nothing happens when `oldKey` is missing or both keys are one key.
  void RenameKey(CQZ_ByteView oldKey, CQZ_ByteView newKey);
  // Discards every value of this dictionary, then moves every entry of `other`, in its
  // order, into this one and empties `other`; both are marked changed. Nothing happens when
  // one of the two holds the other.
  void TakeAll(CPDF_DictObj* other);

  // Number of used entries.
  int EntryCount() const { return entries_.GetCount(); }
  // Iteration in entry order; the dictionary must not change meanwhile:
  //   for (int pos = dict->FirstEntry(); pos >= 0;) value = dict->NextEntry(pos, &key);
  int FirstEntry() const { return entries_.GetStartPosition(); }
  // The stored value at `pos` (its key into `key` when given); `pos` moves to the next entry,
  // -1 after the last.
  CPDF_Obj* NextEntry(int& pos, CQZ_ByteStr* key = nullptr) const;

 private:
  friend class CPDF_Obj;
  friend CPDF_Obj* Find(const CPDF_DictObj* dict, CQZ_ByteView key);
  CPDF_DictObj() : CPDF_Obj(kPdfDict) {}
  ~CPDF_DictObj();

  CPDF_Obj* Storable(CPDF_Obj* obj, CPDF_ObjTable* table);
  // Stores `stored` (ready to be held) as a new entry or in place of an old value.
  bool StoreEntry(CQZ_ByteView key, CPDF_Obj* stored, bool add);

  CQZ_CompactStrMap entries_;
};

// --- Reading; a null dictionary gives the same answer as a missing key. Reading a container
// does not make its values const: objects form a graph of shared, mutable nodes. ---

CPDF_DictObj* AsDict(CPDF_Obj* obj);
const CPDF_DictObj* AsDict(const CPDF_Obj* obj);

// The stored value, not followed.
CPDF_Obj* Find(const CPDF_DictObj* dict, CQZ_ByteView key);
bool HasKey(const CPDF_DictObj* dict, CQZ_ByteView key);
// Follow of the stored value.
CPDF_Obj* FindTarget(const CPDF_DictObj* dict, CQZ_ByteView key);
CQZ_ByteStr TextAt(const CPDF_DictObj* dict, CQZ_ByteView key);
// ToText of the value, `fallback` for a missing key; a missing dictionary gives empty.
CQZ_ByteStr TextAtOr(const CPDF_DictObj* dict, CQZ_ByteView key, CQZ_ByteView fallback);
CQZ_ByteView TextViewAt(const CPDF_DictObj* dict, CQZ_ByteView key);
int32_t IntAt(const CPDF_DictObj* dict, CQZ_ByteView key);
int32_t IntAtOr(const CPDF_DictObj* dict, CQZ_ByteView key, int32_t fallback);
int64_t Int64At(const CPDF_DictObj* dict, CQZ_ByteView key);
float RealAt(const CPDF_DictObj* dict, CQZ_ByteView key);
// 1 or 0 only when the stored object is itself a boolean (references are not followed);
// `fallback` otherwise.
int32_t BoolAtOr(const CPDF_DictObj* dict, CQZ_ByteView key, int32_t fallback);
// The followed value when it is a dictionary, a stream's dictionary; otherwise none.
CPDF_DictObj* DictAt(const CPDF_DictObj* dict, CQZ_ByteView key);
// The followed value when it is of that kind; otherwise none.
CPDF_ArrayObj* ArrayAt(const CPDF_DictObj* dict, CQZ_ByteView key);
CPDF_StreamObj* StreamAt(const CPDF_DictObj* dict, CQZ_ByteView key);
// ArrayAt read as a rectangle / matrix (all 0 / the identity when missing).
CPDF_Rect RectAt(const CPDF_DictObj* dict, CQZ_ByteView key);
CPDF_Matrix MatrixAt(const CPDF_DictObj* dict, CQZ_ByteView key);
