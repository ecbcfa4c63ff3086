// Removes the navigation layer of an Orbilink document in memory: the navigation links of the
// first page that shows the layer, the layer's form object from that page's content, and the
// layer's group object.
#pragma once

#include <cstdint>
#include <vector>

class CPDF_Doc;
class CPDF_DictObj;

// Never fails; a document without the layer is left unchanged.
void RemoveNavigationLayer(CPDF_Doc& doc);

// Appends to `groups` the optional-content groups of the catalog's `OCProperties` -> `OCGs`
// that the page's own `Resources` -> `Properties` names (directly or through a membership
// dictionary's `OCGs`); the list is not cleared. Answers the list's length.
int32_t CollectPageGroups(CPDF_Doc& doc, int pageIndex, std::vector<CPDF_DictObj*>& groups);
