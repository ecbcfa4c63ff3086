/*
 * Walks one object's direct contents depth first and notes the numbers that lead out of it. As it
 * stops at every indirect object below the start, a loop through numbers cannot keep it going.
 */
#include "pdf/objects/object_references.h"

#include <utility>

#include "pdf/objects/array_object.h"
#include "pdf/objects/dict_object.h"
#include "pdf/objects/object_limits.h"
#include "pdf/objects/pdf_object.h"
#include "pdf/objects/scalar_objects.h"
#include "pdf/objects/stream_object.h"

void PDF_CollectReferences(const CPDF_Obj* obj, std::vector<uint32_t>& out) {
  // An explicit stack: a hostile file may nest containers as deep as the reader allows.
  std::vector<std::pair<const CPDF_Obj*, int>> pending;
  if (obj) pending.emplace_back(obj, 0);
  while (!pending.empty()) {
    const auto [current, depth] = pending.back();
    pending.pop_back();
    // The start, at depth 0, is entered even when it is indirect; otherwise collecting from a
    // numbered page would give just the page's own number.
    if (depth > 0 && current->IsIndirect()) {
      out.push_back(current->ObjNum());
      continue;
    }
    if (depth > kMaxObjectWalkDepth) continue;
    switch (current->Kind()) {
      case kPdfRef:
        out.push_back(AsRef(current)->RefNum());
        break;
      case kPdfArray: {
        const CPDF_ArrayObj* array = AsArray(current);
        // Pushed from the last element to the first, as the stack gives back the newest first: an
        // array of references to 5 and 6 adds 5, then 6.
        for (int i = Count(array) - 1; i >= 0; --i) {
          if (const CPDF_Obj* element = At(array, i)) pending.emplace_back(element, depth + 1);
        }
        break;
      }
      case kPdfDict: {
        const CPDF_DictObj* dict = AsDict(current);
        for (int pos = dict->FirstEntry(); pos >= 0;) {
          if (const CPDF_Obj* value = dict->NextEntry(pos)) pending.emplace_back(value, depth + 1);
        }
        break;
      }
      case kPdfStream:
        if (const CPDF_DictObj* dict = AsStream(current)->Dict()) {
          pending.emplace_back(dict, depth + 1);
        }
        break;
      default:
        break;
    }
  }
}
