// Hard limits and working sizes of the XML component.
#pragma once

#include <cstddef>

// Element nesting the parser follows; it recurses once per level. A document nested deeper is
// not parsed at all: a tree cut at the limit would pass for the whole document, and writing it
// back would lose what lay below.
inline constexpr int kMaxXmlNesting = 256;

// Nodes (elements, attributes, texts, comments, instructions) one parse may build. A node costs
// far more memory than the few bytes that can make one, so the input size alone does not bound
// the tree; a document with more is not parsed at all, for the reason above.
inline constexpr size_t kMaxXmlNodes = 4 * 1024 * 1024;

// Conversion between encodings works in pieces of about this many units, so that the whole
// text is never held twice over in an intermediate form.
inline constexpr size_t kXmlTranscodePieceUnits = 65536;
