#include "connected/navigation_group.h"

#include <unordered_set>

#include "pdf/objects/array_object.h"
#include "pdf/objects/dict_object.h"
#include "pdf/objects/document.h"

namespace {

using GroupSet = std::unordered_set<const CPDF_DictObj*>;

bool IsNavigationGroup(const CPDF_DictObj* group) {
  return group && TextViewAt(group, "Name") == CQZ_ByteView(kNavigationGroupName);
}

// The document's groups (catalog `OCProperties` -> `OCGs`) that bear the navigation name.
GroupSet NavigationGroups(const CPDF_Doc& doc) {
  GroupSet groups;
  CPDF_Obj* ocgs = FindTarget(DictAt(doc.Catalog(), "OCProperties"), "OCGs");
  if (const CPDF_ArrayObj* array = AsArray(ocgs)) {
    for (int i = 0; i < Count(array); ++i) {
      const CPDF_DictObj* group = DictAt(array, i);
      if (IsNavigationGroup(group)) groups.insert(group);
    }
  } else if (const CPDF_DictObj* group = ToDict(ocgs); IsNavigationGroup(group)) {
    groups.insert(group);
  }
  return groups;
}

// Whether a page's `Properties` names one of `groups`: a group directly, or one listed in
// the `OCGs` of a membership dictionary (a dictionary without `Type` is a group).
bool PropertiesNameGroup(const CPDF_DictObj& properties, const GroupSet& groups) {
  for (int pos = properties.FirstEntry(); pos >= 0;) {
    const CPDF_DictObj* entry = ToDict(properties.NextEntry(pos));
    if (!entry) continue;
    if (TextAtOr(entry, "Type", "OCG") != "OCMD") {
      if (groups.contains(entry)) return true;
      continue;
    }
    CPDF_Obj* members = FindTarget(entry, "OCGs");
    if (const CPDF_ArrayObj* array = AsArray(members)) {
      for (int i = 0; i < Count(array); ++i) {
        if (groups.contains(DictAt(array, i))) return true;
      }
    } else if (groups.contains(ToDict(members))) {
      return true;
    }
  }
  return false;
}

}  // namespace

bool HasNavigationGroup(CPDF_Doc& doc) {
  const GroupSet groups = NavigationGroups(doc);
  if (groups.empty()) return false;
  // Pages often share one resource dictionary; each `Properties` is looked at once.
  std::unordered_set<const CPDF_DictObj*> seen;
  const int pageCount = doc.PageCount();
  for (int i = 0; i < pageCount; ++i) {
    const CPDF_DictObj* properties = DictAt(DictAt(doc.PageAt(i), "Resources"), "Properties");
    if (!properties || !seen.insert(properties).second) continue;
    if (PropertiesNameGroup(*properties, groups)) return true;
  }
  return false;
}
