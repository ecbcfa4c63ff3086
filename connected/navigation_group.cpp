#include "connected/navigation_group.h"

#include <algorithm>
#include <cstddef>
#include <unordered_set>
#include <utility>

#include "pdf/objects/array_object.h"
#include "pdf/objects/dict_object.h"
#include "pdf/objects/document.h"
#include "pdf/objects/scalar_objects.h"
#include "pdf/objects/shared_content_search.h"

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

const CPDF_DictObj* PageProperties(const CPDF_DictObj* page) {
  return DictAt(DictAt(page, "Resources"), "Properties");
}

// The `Properties` dictionaries read so far. Pages visited one at a time are unloaded after
// their visit, so a dictionary is known by the number of the object that holds it: its own,
// or that of the `Resources` or the page it lies in. Only one held directly all the way up
// to a page held directly in a page-tree node, which stays loaded, is known by its address.
class ReadProperties {
 public:
  // The page's own `Properties` when it was not read before, else none.
  const CPDF_DictObj* FirstRead(const CPDF_DictObj* page) {
    const CPDF_Obj* resources = Find(page, "Resources");
    if (const CPDF_RefObj* ref = AsRef(resources)) {
      // A shared `Resources` is not even loaded again.
      if (numbers_.contains(ref->RefNum())) return nullptr;
    }
    const CPDF_DictObj* properties = PageProperties(page);
    if (!properties) return nullptr;
    const CPDF_Obj* holder = properties;
    while (holder && !holder->IsIndirect()) holder = holder->Container();
    const bool added = holder ? numbers_.insert(holder->ObjNum()).second
                              : addresses_.insert(properties).second;
    return added ? properties : nullptr;
  }

 private:
  std::unordered_set<uint32_t> numbers_;
  std::unordered_set<const CPDF_DictObj*> addresses_;
};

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
  if (const CPDF_DictObj* properties = PageProperties(doc.PageAt(pageIndex)))
    CollectGroups(DocumentGroups(doc), properties, groups);
  return static_cast<int32_t>(groups.size());
}

CPDF_NavigationGroup FindNavigationGroup(CPDF_Doc& doc) {
  CPDF_NavigationGroup result;
  // Loaded before the walk, so that the groups stay while pages come and go.
  const DocumentGroups documentGroups(doc);
  if (documentGroups.Empty()) return result;
  // The list of groups only grows and names do not change between pages, so only what a page
  // adds needs looking at; a `Properties` dictionary read for an earlier page adds nothing new.
  ReadProperties read;
  std::vector<CPDF_DictObj*> groups;
  doc.VisitPages([&](int index, CPDF_DictObj* page) {
    const CPDF_DictObj* properties = read.FirstRead(page);
    if (!properties) return true;
    groups.clear();
    result.entriesRead += CollectGroups(documentGroups, properties, groups);
    const auto found = std::find_if(groups.begin(), groups.end(), [](const CPDF_DictObj* group) {
      return TextViewAt(group, "Name") == CQZ_ByteView(kNavigationGroupName);
    });
    if (found == groups.end()) return true;
    result.pageIndex = index;
    result.group = *found;
    return false;
  });
  return result;
}

CPDF_OtherPages SurveyOtherPages(CPDF_Doc& doc, int pageIndex, const CPDF_DictObj* group,
                            std::vector<uint32_t> contentNumbers) {
  CPDF_OtherPages result;
  const DocumentGroups documentGroups(doc);
  bool groupOpen = documentGroups.Contains(group);
  CPDF_SharedContentSearch content(std::move(contentNumbers));
  if (!groupOpen && !content.Open()) return result;
  ReadProperties read;
  std::vector<CPDF_DictObj*> groups;
  doc.VisitPages([&](int index, CPDF_DictObj* page) {
    if (index == pageIndex) return true;
    content.Look(doc.Table(), page);
    const CPDF_DictObj* properties = groupOpen ? read.FirstRead(page) : nullptr;
    if (properties) {
      groups.clear();
      result.entriesRead += CollectGroups(documentGroups, properties, groups);
      if (std::find(groups.begin(), groups.end(), group) != groups.end()) {
        result.showGroup = true;
        groupOpen = false;
      }
    }
    return groupOpen || content.Open();
  });
  result.sharedContent = content.Found();
  return result;
}
