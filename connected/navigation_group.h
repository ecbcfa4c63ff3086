// Whether a document shows the navigation layer of an Orbilink document: a page whose
// optional-content groups include the navigation group.
#pragma once

class CPDF_Doc;

inline constexpr char kNavigationGroupName[] = "Tarvo_Orbilnk_Navigation";

// A page whose own `Resources` -> `Properties` names, directly or through the `OCGs` of an
// optional-content membership dictionary, a group of the catalog's `OCProperties` -> `OCGs`
// whose `Name` is kNavigationGroupName (letter case counts). Inherited resources are not
// consulted.
bool HasNavigationGroup(CPDF_Doc& doc);
