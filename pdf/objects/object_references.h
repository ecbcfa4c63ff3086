// The object numbers that an object's references name, found without following any of them.
#pragma once

#include <cstdint>
#include <vector>

class CPDF_Obj;

// Appends to `out` the number of every reference inside `obj` (its elements, entries and a
// stream's dictionary), in the order met; duplicates stay. An indirect object met inside a
// container counts as a reference to its number and is not entered. Nesting deeper than the
// walk limit is not entered.
void PDF_CollectReferences(const CPDF_Obj* obj, std::vector<uint32_t>& out);
