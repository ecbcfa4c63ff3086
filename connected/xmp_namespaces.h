// Namespaces of the XMP schemas the packet code writes or recognises.
#pragma once

inline constexpr char16_t kRdfNamespace[] = u"http://www.w3.org/1999/02/22-rdf-syntax-ns#";
inline constexpr char16_t kXmpBasicNamespace[] = u"http://ns.adobe.com/xap/1.0/";
