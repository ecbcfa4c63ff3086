// Hard limits of the XML parser.
#pragma once

// Element nesting the parser follows. Parsing recurses once per level; a start tag deeper
// than this ends the parse as the end of the input would, so every open element is closed
// there and the tree gathered so far is kept.
inline constexpr int kMaxXmlNesting = 256;
