/*
 * Loads XMP metadata in steps: the catalog's stream, its decoded bytes, then an element tree. rdf_
 * points into the tree that root_ owns, so a new load invalidates element pointers taken from the
 * previous one. A load succeeds even when no RDF element is found, so callers must check
 * RdfContainer() as well.
 */
#include "connected/xmp_packet.h"

#include "base/grow_buf.h"
#include "base/xml/xml_parser.h"
#include "connected/connected_limits.h"
#include "pdf/objects/dict_object.h"
#include "pdf/objects/document.h"
#include "pdf/objects/object_table.h"
#include "pdf/objects/stream_data_decoder.h"
#include "pdf/objects/stream_object.h"

namespace {

// The decoded data through the reader's decoder; a document built in memory has none, and
// then only unfiltered bytes held in memory can be read.
bool ReadPacketBytes(CPDF_Doc& doc, const CPDF_StreamObj& stream, CQZ_GrowBuf& out) {
  // The stored size is checked before any decoding; the decoded size needs its own check below
  // because filters can expand the data.
  if (stream.RawSize() > kMaxMetadataPacketBytes) return false;
  if (const IPDF_StreamDataDecoder* decoder = doc.Table().StreamDecoder()) {
    return decoder->ReadStreamData(stream, false, out) && out.GetSize() <= kMaxMetadataPacketBytes;
  }
  if (!stream.InMemory() || HasKey(stream.Dict(), "Filter")) return false;
  return out.AppendBytes(stream.MemoryData(), static_cast<size_t>(stream.RawSize()));
}

}  // namespace

bool XmpPacket::LoadFromDocument() {
  return LoadFromStream(StreamAt(doc_.Catalog(), "Metadata"));
}

bool XmpPacket::LoadFromStream(const CPDF_StreamObj* stream) {
  // Cleared ahead of the early returns, so a failed load does not leave the previous tree behind.
  root_.reset();
  rdf_ = nullptr;
  if (!stream) return false;
  CQZ_GrowBuf data;
  if (!ReadPacketBytes(doc_, *stream, data)) return false;
  return LoadFromData(data.Data(), data.GetSize());
}

bool XmpPacket::LoadFromData(const uint8_t* data, size_t size) {
  rdf_ = nullptr;
  root_ = ParseXml(data, size, false);
  if (!root_) return false;
  if (root_->ElementName(false) == "RDF") {
    rdf_ = root_.get();
    return true;
  }
  // Only direct children are searched, and the first match wins.
  for (int i = 0; i < root_->ChildCount(); ++i) {
    CXML_Elem* child = root_->ChildElementAt(i);
    if (child && child->ElementName(false) == "RDF") {
      rdf_ = child;
      break;
    }
  }
  return true;
}

bool IsRdfDescription(const CXML_Elem& element) {
  // The prefix is compared as text, so the RDF namespace bound to another prefix does not match.
  return element.ElementPrefix() == "rdf" && element.ElementName(false) == "Description";
}

bool IsIdentityDescription(const CXML_Elem& element, CQZ_WideView base) {
  if (!element.HasAttribute("xmlns:orbl")) return false;
  return element.AttributeValue("xmlns:orbl").Find(base) >= 0;
}
