// Finding the Orbilink identity in an XMP packet by the namespace of its properties, resolved
// by XML's rules: the declaration may sit on the property, its Description or any ancestor,
// under any prefix. Detection, removal and the check before writing all use these tests.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/wide_view.h"
#include "base/xml/xml_element.h"
#include "connected/orbilink_namespace.h"

// An element with local name "Description" whose prefix is "rdf" or is bound to the RDF
// namespace.
bool IsRdfDescription(const CXML_Elem& element);

// A Description that holds a property (a child element or an attribute) whose namespace,
// resolved through the declarations on it and its ancestors, contains `base`, or that itself
// declares a namespace containing `base` under any prefix.
bool IsIdentityDescription(const CXML_Elem& element, CQZ_WideView base = OrbilinkNamespaceBase());

// Whether any element or attribute of the tree under `root` (itself included) is in a
// namespace containing `base`, wherever it stands.
bool HoldsIdentityTrace(const CXML_Elem& root, CQZ_WideView base = OrbilinkNamespaceBase());

// Whether `data` hold `base` written in UTF-8, UTF-16 or UTF-32 (either byte order). True
// also when memory runs out before the answer is known: it errs on the side of an identity.
bool BytesHoldNamespace(const uint8_t* data, size_t size,
                        CQZ_WideView base = OrbilinkNamespaceBase());
