// A forgiving XML parser: the first element of a UTF-8 byte buffer as a tree. It never reports
// an error; it skips what it does not understand and answers what it could build.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "base/xml/xml_element.h"

// The first element of `data`, or none when no start tag is found, the first tag is an end
// tag or has an empty name, or the root's start tag is malformed. Unless `keepSpaces`,
// whitespace at the start and end of texts is not kept.
std::unique_ptr<CXML_Elem> ParseXml(const uint8_t* data, size_t size, bool keepSpaces);
