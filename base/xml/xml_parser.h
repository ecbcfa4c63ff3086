// A forgiving XML parser: the first element of a byte buffer in UTF-8, UTF-16 or UTF-32 as a
// tree. It skips what it does not understand and answers what it could build, except where a
// limit would cut the tree short: then it answers none.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "base/xml/xml_element.h"

// The first element of `data` (its encoding as DetectXmlEncoding finds it), or none when no
// start tag is found, the first tag is an end tag or has an empty name, the root's start tag
// is malformed, or the document is nested deeper than kMaxXmlNesting or has more than
// kMaxXmlNodes nodes. Texts, CDATA sections, comments and instructions inside elements become
// children. Unless `keepSpaces`, whitespace where a text meets a tag is not kept; beside a
// CDATA section, a comment or an instruction it is.
std::unique_ptr<CXML_Elem> ParseXml(const uint8_t* data, size_t size, bool keepSpaces);
