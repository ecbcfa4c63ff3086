// The document's XMP metadata packet parsed into an element tree, with its RDF container.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "base/xml/xml_element.h"
#include "base/xml/xml_encoding.h"

class CPDF_Doc;
class CPDF_StreamObj;

class CPDF_XmpPacket {
 public:
  explicit CPDF_XmpPacket(CPDF_Doc& doc) : doc_(doc) {}
  CPDF_XmpPacket(const CPDF_XmpPacket&) = delete;
  CPDF_XmpPacket& operator=(const CPDF_XmpPacket&) = delete;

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
  // The encoding the packet was stored in, which it is written back in.
  CXML_EncodingInfo Encoding() const { return encoding_; }
  // After a failed load of a stream that exists: whether an identity may be in it, because its
  // bytes hold the namespace base in one of the encodings a packet may use, or because they
  // could not be examined at all (too large, or unreadable).
  bool UnreadableMayHoldIdentity() const { return unreadableMayHoldIdentity_; }

 private:
  CPDF_Doc& doc_;
  std::unique_ptr<CXML_Elem> root_;
  CXML_Elem* rdf_ = nullptr;
  CXML_EncodingInfo encoding_;
  bool unreadableMayHoldIdentity_ = false;
};
