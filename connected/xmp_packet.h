// The document's XMP metadata packet parsed into an element tree, with its RDF container.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "base/wide_view.h"
#include "base/xml/xml_element.h"
#include "connected/orbilink_namespace.h"

class CPDF_Doc;
class CPDF_StreamObj;

class XmpPacket {
 public:
  explicit XmpPacket(CPDF_Doc& doc) : doc_(doc) {}
  XmpPacket(const XmpPacket&) = delete;
  XmpPacket& operator=(const XmpPacket&) = delete;

  // The catalog's `Metadata` stream. False when there is none, its data cannot be read or
  // are larger than kMaxMetadataPacketBytes, or no element can be parsed from them.
  bool LoadFromDocument();
  // The same for a given stream.
  bool LoadFromStream(const CPDF_StreamObj* stream);
  // The same for decoded packet bytes.
  bool LoadFromData(const uint8_t* data, size_t size);

  CPDF_Doc& Document() const { return doc_; }
  // The first element of the packet, owned by the packet.
  CXML_Elem* Root() const { return root_.get(); }
  // The root itself when its local name is "RDF", else its first child element so named;
  // none when there is no such element.
  CXML_Elem* RdfContainer() const { return rdf_; }

 private:
  CPDF_Doc& doc_;
  std::unique_ptr<CXML_Elem> root_;
  CXML_Elem* rdf_ = nullptr;
};

// An element with prefix "rdf" and local name "Description".
bool IsRdfDescription(const CXML_Elem& element);

// An element carrying an `xmlns:orbl` attribute whose value contains `base`.
bool IsIdentityDescription(const CXML_Elem& element,
                           CQZ_WideView base = OrbilinkNamespaceBase());
