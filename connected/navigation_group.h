// The optional-content groups a page shows, and the first page that shows the navigation group
// of an Orbilink document.
#pragma once

#include <cstdint>
#include <vector>

class CPDF_Doc;
class CPDF_DictObj;

inline constexpr char kNavigationGroupName[] = "Tarvo_Orbilnk_Navigation";

// Appends to `groups` the optional-content groups of the catalog's `OCProperties` -> `OCGs`
// that the page's own `Resources` -> `Properties` names (directly or through a membership
// dictionary's `OCGs`); inherited resources are not consulted and the list is not cleared.
// Answers the list's length.
int32_t CollectPageGroups(CPDF_Doc& doc, int pageIndex, std::vector<CPDF_DictObj*>& groups);

struct CPDF_NavigationGroup {
  // -1 when no page shows the group.
  int pageIndex = -1;
  CPDF_DictObj* group = nullptr;
  // `Properties` entries read on the way. Pages that share a `Properties` dictionary show the
  // same groups, so each dictionary is read once.
  uint64_t entriesRead = 0;
};

// The first page whose groups include one named kNavigationGroupName (letter case counts),
// and that group.
CPDF_NavigationGroup FindNavigationGroup(CPDF_Doc& doc);

// What the pages other than the one of `pageIndex` share with it, found in one walk over the
// pages: whether one shows `group` (as CollectPageGroups finds it), and which of
// `contentNumbers` one names as its content (CPDF_SharedContentSearch). Each distinct
// `Properties` dictionary is read once; the walk stops once both are answered.
struct CPDF_OtherPages {
  bool showGroup = false;
  // Ascending.
  std::vector<uint32_t> sharedContent;
  uint64_t entriesRead = 0;
};
CPDF_OtherPages SurveyOtherPages(CPDF_Doc& doc, int pageIndex, const CPDF_DictObj* group,
                            std::vector<uint32_t> contentNumbers);
