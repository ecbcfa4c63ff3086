// The object-table operations that walk object graphs: ImportObject and
// MakeChildrenIndirect. Both walk with explicit stacks, so a long chain of references in a
// file cannot exhaust the call stack, and both visit each object once.
#include <unordered_set>
#include <utility>
#include <vector>

#include "pdf/objects/array_object.h"
#include "pdf/objects/dict_object.h"
#include "pdf/objects/object_table.h"
#include "pdf/objects/scalar_objects.h"
#include "pdf/objects/stream_object.h"

namespace {

// The entries of a dictionary, taken before the walk changes any of them.
std::vector<std::pair<CQZ_ByteStr, CPDF_Obj*>> EntriesOf(const CPDF_DictObj* dict) {
  std::vector<std::pair<CQZ_ByteStr, CPDF_Obj*>> entries;
  CQZ_ByteStr key;
  for (int pos = dict->FirstEntry(); pos >= 0;) {
    CPDF_Obj* value = dict->NextEntry(pos, &key);
    entries.emplace_back(key, value);
  }
  return entries;
}

// The kinds that can have references inside them; other values need no further walk.
bool IsContainer(const CPDF_Obj* obj) {
  const uint8_t kind = KindOf(obj);
  return kind == kPdfArray || kind == kPdfDict || kind == kPdfStream;
}

}  // namespace

// The new number goes into numberMap before the copy's own references are rebound. Objects that
// refer to each other in a loop therefore find the mapping and are not copied again: once object 4
// has become 21, a later reference to 4 simply gets 21.
CPDF_Obj* CPDF_ObjTable::ImportCopy(CPDF_Obj* source, const IPDF_StreamDataDecoder* decoder,
                                    CQZ_SortedU32Map& numberMap) {
  CPDF_Owned<CPDF_Obj> copy = Duplicate(source, false, decoder);
  // When no number can be given, the table has not taken the copy and it still belongs to the
  // local owner. After success the table owns it, hence the release at the end.
  if (!copy || AddObject(copy.get()) == 0) return nullptr;
  // A direct source has no number to map, and a deleted one carries only the deleted marker.
  if (source->IsIndirect() && !source->IsDeleted()) {
    numberMap.SetAt(source->ObjNum(), copy->ObjNum());
  }
  source->SetChangedMark(false);
  return copy.release();
}

// Objects in pending are already in this table, but their references still use the source's
// numbers. Each turn rebinds one of them and may append the objects it had to import, until none
// is left.
CPDF_Obj* CPDF_ObjTable::ImportObject(CPDF_Obj* obj, CQZ_SortedU32Map& numberMap) {
  CPDF_Obj* source = Follow(obj);
  if (!source) return nullptr;
  const CPDF_RefObj* ref = AsRef(obj);
  const IPDF_StreamDataDecoder* decoder =
      ref && ref->Table() ? ref->Table()->StreamDecoder() : decoder_;
  CPDF_Obj* copy = ImportCopy(source, decoder, numberMap);
  if (!copy) return nullptr;
  CQZ_PodArrayOf<CPDF_Obj*> pending;
  if (!pending.Add(copy)) return copy;
  while (!pending.IsEmpty()) {
    CPDF_Obj* next = pending[pending.GetSize() - 1];
    // The entry is taken off before the call, because RebindReferences appends to the same array.
    pending.SetSize(pending.GetSize() - 1);
    RebindReferences(next, decoder, numberMap, pending);
  }
  return copy;
}

// Walks the direct contents of one copy only. A referenced object is imported and queued in
// pending for its own turn, not entered here.
void CPDF_ObjTable::RebindReferences(CPDF_Obj* copy, const IPDF_StreamDataDecoder* decoder,
                                     CQZ_SortedU32Map& numberMap,
                                     CQZ_PodArrayOf<CPDF_Obj*>& pending) {
  // The new number for a reference, importing its target when needed; 0 when the target
  // cannot be followed or copied.
  auto newNumber = [&](CPDF_RefObj* ref) -> uint32_t {
    uint32_t mapped = 0;
    // The map is asked first, so a target named by several references is imported once and they
    // all get the same number.
    if (numberMap.Lookup(ref->RefNum(), &mapped)) return mapped;
    CPDF_Obj* target = Follow(ref);
    const IPDF_StreamDataDecoder* targetDecoder =
        ref->Table() && ref->Table()->StreamDecoder() ? ref->Table()->StreamDecoder() : decoder;
    CPDF_Obj* imported = target ? ImportCopy(target, targetDecoder, numberMap) : nullptr;
    if (!imported) return 0;
    // Out of memory, the copy keeps references into the other table rather than be lost.
    pending.Add(imported);
    return imported->ObjNum();
  };

  std::vector<CPDF_Obj*> containers{copy};
  while (!containers.empty()) {
    CPDF_Obj* container = containers.back();
    containers.pop_back();
    if (CPDF_StreamObj* stream = AsStream(container)) {
      if (stream->Dict()) containers.push_back(stream->Dict());
    } else if (CPDF_ArrayObj* array = AsArray(container)) {
      for (int i = 0; i < Count(array); ++i) {
        CPDF_Obj* element = At(array, i);
        if (CPDF_RefObj* ref = AsRef(element)) {
          const uint32_t objnum = newNumber(ref);
          // A reference to nothing means null.
          if (objnum) {
            // The reference now holds a number of this table and must not pass through newNumber
            // again, as the map is keyed by the source's numbers.
            ref->Retarget(this, objnum);
          } else {
            array->Replace(i, CPDF_NullObj::New());
          }
        } else if (IsContainer(element)) {
          containers.push_back(element);
        }
      }
    } else if (CPDF_DictObj* dict = AsDict(container)) {
      for (auto& [key, value] : EntriesOf(dict)) {
        if (CPDF_RefObj* ref = AsRef(value)) {
          const uint32_t objnum = newNumber(ref);
          if (objnum) {
            ref->Retarget(this, objnum);
          } else {
            dict->Put(key, CPDF_NullObj::New());
          }
        } else if (IsContainer(value)) {
          containers.push_back(value);
        }
      }
    }
  }
}

// Only children of arrays and dictionaries are moved. The starting object stays where it is, and
// so does a stream's own dictionary, which is walked without being tested.
void CPDF_ObjTable::MakeChildrenIndirect(CPDF_Obj* obj, bool streams, bool dicts) {
  auto movesToTable = [&](const CPDF_Obj* child) {
    if (!child || child->IsIndirect()) return false;
    return (dicts && child->Kind() == kPdfDict) || (streams && child->Kind() == kPdfStream);
  };
  std::unordered_set<const CPDF_Obj*> visited;
  std::vector<CPDF_Obj*> walk{obj};
  while (!walk.empty()) {
    CPDF_Obj* current = walk.back();
    walk.pop_back();
    // The visited set ends loops through references, such as a child that refers back to its
    // parent. Null arrives here when a reference cannot be followed.
    if (!current || !visited.insert(current).second) continue;
    if (AsRef(current)) {
      walk.push_back(Follow(current));
    } else if (CPDF_StreamObj* stream = AsStream(current)) {
      walk.push_back(stream->Dict());
    } else if (CPDF_ArrayObj* array = AsArray(current)) {
      for (int i = 0; i < Count(array); ++i) {
        CPDF_Obj* element = At(array, i);
        // AddObject comes first because the reference needs the number it gives. If it fails, the
        // element stays in place as a direct object and is still walked.
        if (movesToTable(element) && AddObject(element) != 0) array->Replace(i, element, this);
        // The slot is read again since it may now hold a reference; following that leads into the
        // moved object, whose children are handled too.
        walk.push_back(At(array, i));
      }
    } else if (CPDF_DictObj* dict = AsDict(current)) {
      for (auto& [key, value] : EntriesOf(dict)) {
        if (movesToTable(value) && AddObject(value) != 0) dict->PutRef(key, this, value->ObjNum());
        walk.push_back(Find(dict, key));
      }
    }
  }
}
