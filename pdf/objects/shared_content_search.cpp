/*
 * Gathers the object numbers of one page's content streams, then checks pages one at a time for
 * references to the same numbers. Each Look passes the references it meets to Note, which moves
 * matching numbers into found_. Once found_ is as long as candidates_, Open turns false and
 * further Look calls return at once.
 */
#include "pdf/objects/shared_content_search.h"

#include <algorithm>
#include <utility>

#include "pdf/objects/array_object.h"
#include "pdf/objects/dict_object.h"
#include "pdf/objects/object_table.h"
#include "pdf/objects/scalar_objects.h"
#include "pdf/objects/stream_object.h"

std::vector<uint32_t> PDF_ContentStreamNumbers(const CPDF_DictObj* page) {
  std::vector<uint32_t> numbers;
  const CPDF_Obj* contents = FindTarget(page, "Contents");
  if (const CPDF_ArrayObj* array = AsArray(contents)) {
    for (int i = 0; i < Count(array); ++i) {
      if (const CPDF_StreamObj* stream = StreamAt(array, i)) numbers.push_back(stream->ObjNum());
    }
  } else if (const CPDF_StreamObj* stream = AsStream(contents)) {
    numbers.push_back(stream->ObjNum());
  }
  return numbers;
}

CPDF_SharedContentSearch::CPDF_SharedContentSearch(std::vector<uint32_t> candidates)
    : candidates_(std::move(candidates)) {
  std::sort(candidates_.begin(), candidates_.end());
  candidates_.erase(std::unique(candidates_.begin(), candidates_.end()), candidates_.end());
  // Sorting and removing repeats leaves at most one 0, at the front: {7, 0, 3, 7} becomes {0, 3,
  // 7}, then {3, 7}. A 0 left in would count as a candidate still to be found.
  if (!candidates_.empty() && candidates_.front() == 0) candidates_.erase(candidates_.begin());
}

void CPDF_SharedContentSearch::Look(CPDF_ObjTable& table, const CPDF_DictObj* page) {
  if (!Open()) return;
  const CPDF_Obj* contents = Find(page, "Contents");
  if (const CPDF_RefObj* ref = AsRef(contents)) {
    Note(ref->RefNum());
    // The kind answers for a stream, so that asking costs a look at each page rather than
    // every page's content data.
    if (table.KindOf(ref->RefNum()) != kPdfArray) return;
  }
  if (const CPDF_ArrayObj* array = AsArray(Follow(contents))) {
    for (int i = 0; i < Count(array); ++i) {
      if (const CPDF_RefObj* element = AsRef(At(array, i))) Note(element->RefNum());
    }
  }
}

void CPDF_SharedContentSearch::Note(uint32_t objnum) {
  // The binary search relies on the order the constructor set up. Keeping found_ free of repeats
  // is what lets Open compare the two sizes.
  if (std::binary_search(candidates_.begin(), candidates_.end(), objnum) &&
      std::find(found_.begin(), found_.end(), objnum) == found_.end()) {
    found_.push_back(objnum);
  }
}

std::vector<uint32_t> CPDF_SharedContentSearch::Found() const {
  std::vector<uint32_t> found = found_;
  std::sort(found.begin(), found.end());
  return found;
}
