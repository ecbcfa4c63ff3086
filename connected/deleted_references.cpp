#include "connected/deleted_references.h"

#include <algorithm>

#include "pdf/objects/array_object.h"
#include "pdf/objects/dict_object.h"
#include "pdf/objects/document.h"
#include "pdf/objects/object_limits.h"
#include "pdf/objects/scalar_objects.h"

namespace {

// A reference to `objnum`, or that object placed in the container itself.
bool Names(const CPDF_Obj* obj, uint32_t objnum) {
  if (const CPDF_RefObj* ref = AsRef(obj)) return ref->RefNum() == objnum;
  return obj && obj->ObjNum() == objnum;
}

template <typename Match>
void DropMatching(CPDF_ArrayObj* array, Match match) {
  for (int i = Count(array) - 1; i >= 0; --i) {
    if (match(At(array, i))) array->Drop(i);
  }
}

void DropFromList(CPDF_ArrayObj* list, uint32_t objnum) {
  DropMatching(list, [objnum](const CPDF_Obj* obj) { return Names(obj, objnum); });
}

// `Order` nests arrays of groups and labels.
void DropFromOrder(CPDF_ArrayObj* order, uint32_t objnum, int depth) {
  if (!order || depth > kMaxObjectWalkDepth) return;
  DropFromList(order, objnum);
  for (int i = 0; i < Count(order); ++i) {
    if (CPDF_ArrayObj* nested = ArrayAt(order, i)) {
      if (nested != order) DropFromOrder(nested, objnum, depth + 1);
    }
  }
}

void DropFromConfiguration(CPDF_DictObj* config, uint32_t objnum) {
  if (!config) return;
  for (const char* key : {"ON", "OFF", "Locked"}) DropFromList(ArrayAt(config, key), objnum);
  DropFromOrder(ArrayAt(config, "Order"), objnum, 0);
  const CPDF_ArrayObj* radioGroups = ArrayAt(config, "RBGroups");
  for (int i = 0; i < Count(radioGroups); ++i) {
    DropFromList(ArrayAt(radioGroups, i), objnum);
  }
  const CPDF_ArrayObj* usage = ArrayAt(config, "AS");
  for (int i = 0; i < Count(usage); ++i) DropFromList(ArrayAt(DictAt(usage, i), "OCGs"), objnum);
}

}  // namespace

void DropDeletedAnnotations(CPDF_DictObj* page, const std::vector<uint32_t>& deleted) {
  if (deleted.empty()) return;
  DropMatching(ArrayAt(page, "Annots"), [&deleted](const CPDF_Obj* obj) {
    return std::any_of(deleted.begin(), deleted.end(),
                       [obj](uint32_t objnum) { return Names(obj, objnum); });
  });
}

void DropGroupReferences(CPDF_Doc& doc, CPDF_DictObj* page, uint32_t groupNumber) {
  if (CPDF_DictObj* properties = DictAt(DictAt(page, "Resources"), "Properties")) {
    std::vector<CQZ_ByteStr> keys;
    CQZ_ByteStr key;
    for (int pos = properties->FirstEntry(); pos >= 0;) {
      if (Names(properties->NextEntry(pos, &key), groupNumber)) keys.push_back(key);
    }
    for (const CQZ_ByteStr& name : keys) properties->Remove(name.AsView());
  }
  CPDF_DictObj* ocProperties = DictAt(doc.Catalog(), "OCProperties");
  if (!ocProperties) return;
  DropFromList(ArrayAt(ocProperties, "OCGs"), groupNumber);
  DropFromConfiguration(DictAt(ocProperties, "D"), groupNumber);
  const CPDF_ArrayObj* configs = ArrayAt(ocProperties, "Configs");
  for (int i = 0; i < Count(configs); ++i) DropFromConfiguration(DictAt(configs, i), groupNumber);
}
