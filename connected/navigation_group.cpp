/*
 * Finds out which optional-content groups a page names and searches the pages in order for the
 * navigation group. A page's property entries are followed to group dictionaries and kept only if
 * the catalog lists the same object. FindNavigationGroup lets one list grow across pages and
 * examines just the part each page added.
 */
#include "connected/navigation_group.h"

#include <algorithm>
#include <cstddef>

#include "pdf/objects/array_object.h"
#include "pdf/objects/dict_object.h"
#include "pdf/objects/document.h"

namespace {

// Whether `candidate` is the catalog's `OCGs` entry or one of its elements; by identity.
bool IsDocumentGroup(const CPDF_Obj* documentGroups, const CPDF_DictObj* candidate) {
  // Without this test a null candidate could equal the null that the last line gets from an `OCGs`
  // entry that is no dictionary, and would pass as a group.
  if (!candidate) return false;
  if (const CPDF_ArrayObj* array = AsArray(documentGroups)) {
    for (int i = 0; i < Count(array); ++i) {
      if (DictAt(array, i) == candidate) return true;
    }
    return false;
  }
  return ToDict(documentGroups) == candidate;
}

void AppendIfDocumentGroup(const CPDF_Obj* documentGroups, CPDF_DictObj* candidate,
                           std::vector<CPDF_DictObj*>& groups) {
  if (IsDocumentGroup(documentGroups, candidate)) groups.push_back(candidate);
}

}  // namespace

int32_t CollectPageGroups(CPDF_Doc& doc, int pageIndex, std::vector<CPDF_DictObj*>& groups) {
  const auto length = [&groups] { return static_cast<int32_t>(groups.size()); };
  const CPDF_DictObj* page = doc.PageAt(pageIndex);
  const CPDF_DictObj* properties = DictAt(DictAt(page, "Resources"), "Properties");
  if (!properties) return length();
  const CPDF_Obj* documentGroups = FindTarget(DictAt(doc.Catalog(), "OCProperties"), "OCGs");
  for (int pos = properties->FirstEntry(); pos >= 0;) {
    // NextEntry also moves `pos` on, which is why the loop header has no step and the `continue`
    // statements below still make progress.
    CPDF_DictObj* entry = ToDict(properties->NextEntry(pos));
    if (!entry) continue;
    // An entry without a `Type` is taken as a plain group; only "OCMD" leads to the member lookup.
    if (TextAtOr(entry, "Type", "OCG") != "OCMD") {
      AppendIfDocumentGroup(documentGroups, entry, groups);
      continue;
    }
    CPDF_Obj* members = FindTarget(entry, "OCGs");
    if (const CPDF_ArrayObj* array = AsArray(members)) {
      // A leading string is skipped, so for [string, A, B] the loop starts at 1 and considers A
      // and B.
      const int first = KindOf(Follow(At(array, 0))) == kPdfString ? 1 : 0;
      for (int i = first; i < Count(array); ++i) {
        AppendIfDocumentGroup(documentGroups, DictAt(array, i), groups);
      }
    } else if (KindOf(members) == kPdfDict) {
      AppendIfDocumentGroup(documentGroups, AsDict(members), groups);
    }
  }
  // The answer includes what the list held before the call: 3 groups already there and 2 appended
  // give 5.
  return length();
}

NavigationGroup FindNavigationGroup(CPDF_Doc& doc) {
  std::vector<CPDF_DictObj*> groups;
  const int pageCount = doc.PageCount();
  // The list only grows and names do not change between pages, so each entry is looked at
  // once: the first match among the new entries is the first match of the whole list.
  size_t looked = 0;
  for (int i = 0; i < pageCount; ++i) {
    CollectPageGroups(doc, i, groups);
    // The iterator is made anew after each page because appending may reallocate the vector. If
    // the first page added 2 groups, the second page's search starts at index 2.
    const auto fresh = groups.begin() + static_cast<std::ptrdiff_t>(looked);
    const auto found = std::find_if(fresh, groups.end(), [](const CPDF_DictObj* group) {
      return TextViewAt(group, "Name") == CQZ_ByteView(kNavigationGroupName);
    });
    if (found != groups.end()) return {i, *found};
    looked = groups.size();
  }
  return {};
}
