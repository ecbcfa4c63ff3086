#include "connected/navigation_group.h"

#include <algorithm>
#include <cstddef>
#include <unordered_set>

#include "pdf/objects/array_object.h"
#include "pdf/objects/dict_object.h"
#include "pdf/objects/document.h"

namespace {

// The catalog's `OCProperties` -> `OCGs`: the entry itself when it is a dictionary, its
// elements taken as dictionaries when it is an array; compared by identity.
class DocumentGroups {
 public:
  explicit DocumentGroups(CPDF_Doc& doc) {
    const CPDF_Obj* groups = FindTarget(DictAt(doc.Catalog(), "OCProperties"), "OCGs");
    if (const CPDF_ArrayObj* array = AsArray(groups)) {
      for (int i = 0; i < Count(array); ++i) {
        if (const CPDF_DictObj* dict = DictAt(array, i)) set_.insert(dict);
      }
    } else if (const CPDF_DictObj* dict = ToDict(groups)) {
      set_.insert(dict);
    }
  }
  bool Contains(const CPDF_DictObj* candidate) const {
    return candidate && set_.count(candidate) != 0;
  }
  bool Empty() const { return set_.empty(); }

 private:
  std::unordered_set<const CPDF_DictObj*> set_;
};

const CPDF_DictObj* PageProperties(CPDF_Doc& doc, int pageIndex) {
  return DictAt(DictAt(doc.PageAt(pageIndex), "Resources"), "Properties");
}

// Appends the groups `properties` names that are document groups; answers the entries read.
uint64_t CollectGroups(const DocumentGroups& documentGroups, const CPDF_DictObj* properties,
                       std::vector<CPDF_DictObj*>& groups) {
  uint64_t read = 0;
  const auto append = [&](CPDF_DictObj* candidate) {
    if (documentGroups.Contains(candidate)) groups.push_back(candidate);
  };
  for (int pos = properties->FirstEntry(); pos >= 0;) {
    ++read;
    CPDF_DictObj* entry = ToDict(properties->NextEntry(pos));
    if (!entry) continue;
    if (TextAtOr(entry, "Type", "OCG") != "OCMD") {
      append(entry);
      continue;
    }
    CPDF_Obj* members = FindTarget(entry, "OCGs");
    if (const CPDF_ArrayObj* array = AsArray(members)) {
      const int first = KindOf(Follow(At(array, 0))) == kPdfString ? 1 : 0;
      for (int i = first; i < Count(array); ++i) append(DictAt(array, i));
    } else if (KindOf(members) == kPdfDict) {
      append(AsDict(members));
    }
  }
  return read;
}

}  // namespace

int32_t CollectPageGroups(CPDF_Doc& doc, int pageIndex, std::vector<CPDF_DictObj*>& groups) {
  if (const CPDF_DictObj* properties = PageProperties(doc, pageIndex))
    CollectGroups(DocumentGroups(doc), properties, groups);
  return static_cast<int32_t>(groups.size());
}

CPDF_NavigationGroup FindNavigationGroup(CPDF_Doc& doc) {
  CPDF_NavigationGroup result;
  const DocumentGroups documentGroups(doc);
  if (documentGroups.Empty()) return result;
  // The list of groups only grows and names do not change between pages, so only what a page
  // adds needs looking at; a `Properties` dictionary read for an earlier page adds nothing new.
  std::unordered_set<const CPDF_DictObj*> read;
  std::vector<CPDF_DictObj*> groups;
  const int pageCount = doc.PageCount();
  for (int i = 0; i < pageCount; ++i) {
    const CPDF_DictObj* properties = PageProperties(doc, i);
    if (!properties || !read.insert(properties).second) continue;
    groups.clear();
    result.entriesRead += CollectGroups(documentGroups, properties, groups);
    const auto found = std::find_if(groups.begin(), groups.end(), [](const CPDF_DictObj* group) {
      return TextViewAt(group, "Name") == CQZ_ByteView(kNavigationGroupName);
    });
    if (found != groups.end()) {
      result.pageIndex = i;
      result.group = *found;
      return result;
    }
  }
  return result;
}

bool OtherPageShowsGroup(CPDF_Doc& doc, int pageIndex, const CPDF_DictObj* group,
                         uint64_t* entriesRead) {
  if (entriesRead) *entriesRead = 0;
  const DocumentGroups documentGroups(doc);
  if (!documentGroups.Contains(group)) return false;
  std::unordered_set<const CPDF_DictObj*> read;
  std::vector<CPDF_DictObj*> groups;
  for (int i = 0; i < doc.PageCount(); ++i) {
    if (i == pageIndex) continue;
    const CPDF_DictObj* properties = PageProperties(doc, i);
    if (!properties || !read.insert(properties).second) continue;
    groups.clear();
    const uint64_t entries = CollectGroups(documentGroups, properties, groups);
    if (entriesRead) *entriesRead += entries;
    if (std::find(groups.begin(), groups.end(), group) != groups.end()) return true;
  }
  return false;
}
