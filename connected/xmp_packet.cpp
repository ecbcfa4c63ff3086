/*
 * Loads a metadata stream in two stages: its bytes are read under a scan limit, then parsed if
 * they also fit the packet limit. When parsing is skipped or fails, the bytes are searched for the
 * namespace instead, so the caller can still learn whether an identity may be present.
 */
#include "connected/xmp_packet.h"

#include "base/grow_buf.h"
#include "base/xml/xml_parser.h"
#include "connected/connected_limits.h"
#include "connected/xmp_identity.h"
#include "pdf/objects/dict_object.h"
#include "pdf/objects/document.h"
#include "pdf/objects/object_table.h"
#include "pdf/objects/stream_data_decoder.h"
#include "pdf/objects/stream_object.h"

namespace {

// The decoded data through the reader's decoder; a document built in memory has none, and
// then only unfiltered bytes held in memory can be read.
bool ReadPacketBytes(CPDF_Doc& doc, const CPDF_StreamObj& stream, CQZ_GrowBuf& out) {
  // The stored size is checked before any decoding; the decoded size needs its own check below,
  // since a small compressed stream can expand far beyond it.
  if (stream.RawSize() > kMaxMetadataScanBytes) return false;
  if (const IPDF_StreamDataDecoder* decoder = doc.Table().StreamDecoder()) {
    return decoder->ReadStreamData(stream, false, out) && out.GetSize() <= kMaxMetadataScanBytes;
  }
  if (!stream.InMemory() || HasKey(stream.Dict(), "Filter")) return false;
  return out.AppendBytes(stream.MemoryData(), static_cast<size_t>(stream.RawSize()));
}

}  // namespace

bool CPDF_XmpPacket::LoadFromDocument() {
  return LoadFromStream(StreamAt(doc_.Catalog(), "Metadata"));
}

bool CPDF_XmpPacket::LoadFromStream(const CPDF_StreamObj* stream) {
  root_.reset();
  rdf_ = nullptr;
  unreadableMayHoldIdentity_ = false;
  if (!stream) return false;
  CQZ_GrowBuf data;
  if (!ReadPacketBytes(doc_, *stream, data)) {
    // Bytes that cannot be looked at may hold anything.
    unreadableMayHoldIdentity_ = true;
    return false;
  }
  if (data.GetSize() <= kMaxMetadataPacketBytes && LoadFromData(data.Data(), data.GetSize())) {
    return true;
  }
  unreadableMayHoldIdentity_ = BytesHoldNamespace(data.Data(), data.GetSize());
  return false;
}

bool CPDF_XmpPacket::LoadFromData(const uint8_t* data, size_t size) {
  // `rdf_` points into the tree that `root_` owns, so it is cleared before that tree is replaced.
  rdf_ = nullptr;
  encoding_ = DetectXmlEncoding(data, size);
  root_ = ParseXml(data, size, false);
  if (!root_) return false;
  if (root_->ElementName(false) == "RDF") {
    rdf_ = root_.get();
    return true;
  }
  for (int i = 0; i < root_->ChildCount(); ++i) {
    CXML_Elem* child = root_->ChildElementAt(i);
    if (child && child->ElementName(false) == "RDF") {
      rdf_ = child;
      break;
    }
  }
  // A tree without an RDF element still counts as loaded; callers must check RdfContainer() for
  // null.
  return true;
}
