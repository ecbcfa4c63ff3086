#include "pdf/page/inline_image_names.h"

#include <utility>
#include <vector>

#include "pdf/objects/array_object.h"
#include "pdf/objects/dict_object.h"
#include "pdf/objects/object_limits.h"
#include "pdf/objects/scalar_objects.h"

namespace {

void Expand(CPDF_Obj* obj, int depth);

// A name value replaced by its full form; anything else expanded inside.
CPDF_Owned<CPDF_Obj> ExpandedValue(CPDF_Obj* value, int depth) {
  if (const CPDF_NameObj* name = AsName(value)) {
    const CQZ_ByteView full = ExpandAbbreviation(kInlineImageValueAbbreviations, name->Bytes());
    if (full != name->Bytes().AsView()) return CPDF_NameObj::New(full);
  }
  Expand(value, depth + 1);
  return nullptr;
}

void Expand(CPDF_Obj* obj, int depth) {
  if (depth > kMaxObjectWalkDepth) return;
  if (CPDF_ArrayObj* array = AsArray(obj)) {
    for (int i = 0; i < Count(array); ++i) {
      if (CPDF_Owned<CPDF_Obj> full = ExpandedValue(At(array, i), depth))
        array->Replace(i, std::move(full));
    }
    return;
  }
  CPDF_DictObj* dict = AsDict(obj);
  if (!dict || KindOf(obj) != kPdfDict) return;
  // Keys first: renaming moves entries, so collect the short keys before changing any.
  for (const CPDF_NameAbbreviation& entry : kInlineImageKeyAbbreviations) {
    if (HasKey(dict, entry.shortForm)) dict->RenameKey(entry.shortForm, entry.fullForm);
  }
  // Values are replaced after the walk: the dictionary must not change while it is walked.
  std::vector<std::pair<CQZ_ByteStr, CPDF_Owned<CPDF_Obj>>> replaced;
  for (int pos = dict->FirstEntry(); pos >= 0;) {
    CQZ_ByteStr key;
    CPDF_Obj* value = dict->NextEntry(pos, &key);
    if (CPDF_Owned<CPDF_Obj> full = ExpandedValue(value, depth))
      replaced.emplace_back(key, std::move(full));
  }
  for (auto& [key, full] : replaced) dict->Put(key, std::move(full));
}

}  // namespace

void ExpandInlineImageNames(CPDF_Obj* obj) { Expand(obj, 0); }
