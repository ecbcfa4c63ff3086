// Drops the references that the navigation-layer removal leaves to the objects it deletes,
// from the places it edits: the page's annotations and optional-content properties, and the
// document's optional-content configuration.
#pragma once

#include <cstdint>
#include <vector>

class CPDF_Doc;
class CPDF_DictObj;

// Removes from the page's `Annots` every element that refers to one of `deleted`.
void DropDeletedAnnotations(CPDF_DictObj* page, const std::vector<uint32_t>& deleted);

// Removes the references to group `groupNumber` from the page's own `Resources` ->
// `Properties` (the entries naming it) and from the catalog's `OCProperties`: its `OCGs` and,
// in `D` and every `Configs` entry, the `ON`, `OFF`, `Locked`, `Order` (at any depth),
// `RBGroups` and `AS` lists.
void DropGroupReferences(CPDF_Doc& doc, CPDF_DictObj* page, uint32_t groupNumber);
