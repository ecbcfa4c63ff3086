// Serialises an XML tree as UTF-8: no declaration and no indentation; CR LF after every end
// tag and every empty-element tag. Comments and instructions are written as they were read.
#pragma once

#include "base/byte_string.h"
#include "base/xml/xml_element.h"

CQZ_ByteStr SerializeXml(const CXML_Elem& element);
