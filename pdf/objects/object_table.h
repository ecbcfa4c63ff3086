// The table of a document's indirect objects: loads them on demand from the source, hands
// out new numbers (never reused) and deletes and unloads objects. It owns every object it
// holds.
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "base/mem_mgr.h"
#include "base/pod_array.h"
#include "base/sorted_u32_map.h"
#include "pdf/objects/held_objects.h"
#include "pdf/objects/pdf_object.h"

class IPDF_ObjectSource;
class IPDF_StreamDataDecoder;
struct CPDF_ParseContext;

class CPDF_ObjTable : public CQZ_Object {
 public:
  // `source` may be null for a document built in memory; it must outlive the table.
  explicit CPDF_ObjTable(IPDF_ObjectSource* source);
  ~CPDF_ObjTable();
  CPDF_ObjTable(const CPDF_ObjTable&) = delete;
  CPDF_ObjTable& operator=(const CPDF_ObjTable&) = delete;

  IPDF_ObjectSource* Source() const { return source_; }

  // The reader's decoder for stream data, used where objects of this table need decrypted
  // or decoded stream bytes (Duplicate, ImportObject); it must outlive the table.
  void SetStreamDecoder(const IPDF_StreamDataDecoder* decoder) { decoder_ = decoder; }
  const IPDF_StreamDataDecoder* StreamDecoder() const { return decoder_; }

  // While installed, the number of every object ObjectAt loads from the source is appended
  // to `loaded` (an object found held is not). Null uninstalls. Answers the record installed
  // before, for the caller to put back.
  std::vector<uint32_t>* SetLoadRecord(std::vector<uint32_t>* loaded);

  // The object with number `objnum`, loaded through the source on first use (its changed
  // mark cleared). None for 0, for a deleted object, and for a number that cannot be loaded.
  CPDF_Obj* ObjectAt(uint32_t objnum, CPDF_ParseContext* context = nullptr);
  // The kind of object `objnum` (a deleted one still answers its kind); parses only as far
  // as the kind when the object is not held. 0 when it cannot be known.
  uint8_t KindOf(uint32_t objnum);

  // Makes `obj` indirect: a new number (last number + 1), changed mark set; the table owns it
  // from then on. An object that already has a number keeps it and nothing happens. Answers
  // the number, or 0 when the object cannot be added (left to the caller). An object that a
  // container holds must then be replaced there by a reference.
  uint32_t AddObject(CPDF_Obj* obj);
  // Stores `obj` under `objnum` (changed mark cleared), destroying an object held there and
  // raising the last number when needed. Number 0, the deleted marker or no object: nothing.
  // False when nothing was stored (`obj` is then discarded).
  bool InsertObject(uint32_t objnum, CPDF_Obj* obj);
  // Hides a held object (its number becomes kDeletedObjNum; it stays until the table is
  // destroyed; a number not loaded gets a null placeholder) and marks the number free in the
  // source.
  void DeleteObject(uint32_t objnum);
  // Destroys a held object that is not deleted, so that the next ObjectAt parses it again.
  // Pointers to it become invalid.
  void UnloadObject(uint32_t objnum);

  uint32_t LastObjNum();
  // Raises the last number to `objnum` when it is smaller.
  void RaiseLastObjNum(uint32_t objnum);

  // The object held under `objnum` without loading it, deleted ones included; else null.
  CPDF_Obj* HeldObject(uint32_t objnum);
  // The numbers of all held objects, ascending (deleted ones included).
  CQZ_PodArrayOf<uint32_t> HeldNumbers();

  // Copies `obj` (followed first) from another table into this one: the copy is added under a
  // new number, `numberMap` receives old number -> new number, the original's changed mark
  // is cleared, and every reference inside the copy is bound to this table, importing the
  // objects it names that `numberMap` does not map yet. A reference that cannot be followed
  // becomes a null object. Answers the new object, or none when `obj` cannot be followed or
  // copied.
  CPDF_Obj* ImportObject(CPDF_Obj* obj, CQZ_SortedU32Map& numberMap);

  // Moves direct dictionaries (with `dicts`) and streams (with `streams`) found in `obj`'s
  // arrays and dictionaries into the table, replacing each by a reference; walks on through
  // every element and through followed references, each object once.
  void MakeChildrenIndirect(CPDF_Obj* obj, bool streams, bool dicts);

 private:
  // Callers hold lock_.
  CPDF_Obj* Held(uint32_t objnum) const;
  bool Store(uint32_t objnum, CPDF_Obj* obj);
  void DestroyHeld();
  // Duplicate of `source` added to this table and recorded in `numberMap`; null on failure.
  CPDF_Obj* ImportCopy(CPDF_Obj* source, const IPDF_StreamDataDecoder* decoder,
                       CQZ_SortedU32Map& numberMap);
  // Binds every reference inside `copy` to this table, importing what they name.
  void RebindReferences(CPDF_Obj* copy, const IPDF_StreamDataDecoder* decoder,
                        CQZ_SortedU32Map& numberMap, CQZ_PodArrayOf<CPDF_Obj*>& pending);

  IPDF_ObjectSource* const source_;
  const IPDF_StreamDataDecoder* decoder_ = nullptr;
  CPDF_HeldObjects objects_;
  uint32_t lastObjNum_ = 0;
  std::vector<uint32_t>* loadRecord_ = nullptr;
  // Recursive: parsing an object inside ObjectAt may ask for further objects (an indirect
  // stream `Length`, an object stream) on the same thread.
  std::recursive_mutex lock_;
};
