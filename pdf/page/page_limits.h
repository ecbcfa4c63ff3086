#pragma once

#include <cstddef>
#include <cstdint>

// Hard limits of the page model. The content parser and its operators keep theirs here too.

// Inherited page attributes: the page and at most this many ancestors are searched, so a
// `Parent` cycle cannot hang the lookup.
inline constexpr int kMaxInheritParents = 999;

// Page objects are linked through nodes allocated in blocks of this many.
inline constexpr size_t kObjectListBlockNodes = 128;

// A pattern colour carries at most this many components of its underlying colour.
inline constexpr uint32_t kMaxPatternComponents = 16;

// A blend-mode name longer than this is ignored (name and code stay as they were).
inline constexpr size_t kMaxBlendNameLength = 15;

// Written content of a host holding more objects than this is named without scans of the
// resources (only the reference scan runs) and takes new names from a namer's counters, so
// that naming stays linear in the number of objects.
inline constexpr int32_t kLargeHostObjects = 4096;
