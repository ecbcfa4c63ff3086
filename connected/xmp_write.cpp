/*
 * Builds XMP packets and stores them in the catalog's Metadata stream. WriteXmpIdentity finds that
 * stream or creates an empty one, has EnsureXmpPacket check the existing packet or register a
 * fresh one, then loads the packet again from the document and writes it back in its own encoding.
 * Ownership of a new stream passes to the object table halfway through, which decides who frees it
 * when a later step fails.
 */
#include "connected/xmp_write.h"

#include <memory>
#include <string_view>

#include "base/grow_buf.h"
#include "base/xml/xml_encoding.h"
#include "base/xml/xml_writer.h"
#include "connected/xmp_namespaces.h"
#include "connected/xmp_packet.h"
#include "connected/xmp_timestamp.h"
#include "pdf/objects/dict_object.h"
#include "pdf/objects/document.h"
#include "pdf/objects/object_table.h"
#include "pdf/objects/stream_object.h"

namespace {

// The escaped bytes are U+FEFF in UTF-8. They are part of the text that WriteXmpPacket converts,
// so in a UTF-16BE packet they become FE FF.
constexpr std::string_view kPacketHeader =
    "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n";
constexpr std::string_view kPacketTrailer = "\n<?xpacket end=\"w\"?>";
static_assert(kPacketHeader.size() == 54 && kPacketTrailer.size() == 20);

// The trailing blanks count: 54 characters of text and 8 spaces make the 62 asserted below, so
// trimming them breaks the build.
constexpr char16_t kToolkitName[] =
    u"Adobe XMP Core 5.2-c001 63.139439, 2010/09/27-13:37:26        ";
static_assert(std::char_traits<char16_t>::length(kToolkitName) == 62);

std::unique_ptr<CXML_Elem> NewElement(CQZ_ByteView prefix, CQZ_ByteView name) {
  return std::unique_ptr<CXML_Elem>(new CXML_Elem(prefix, name));
}

std::unique_ptr<CXML_Elem> FreshPacketTree(std::time_t now) {
  auto root = NewElement("x", "xmpmeta");
  auto rdf = NewElement("rdf", "RDF");
  auto description = NewElement("rdf", "Description");
  if (!root || !rdf || !description) return nullptr;
  root->SetAttribute("xmlns:x", u"adobe:ns:meta/");
  root->SetAttribute("x:xmptk", kToolkitName);
  rdf->SetAttribute("xmlns:rdf", kRdfNamespace);
  description->SetAttribute("rdf:about", u"");
  description->SetAttribute("xmlns:xmp", kXmpBasicNamespace);
  // One stamp is made for all three dates, so a fresh packet carries the same creation,
  // modification and metadata time.
  const CQZ_WideStr stamp = CQZ_WideStr::FromUTF8(XmpTimestamp(now));
  for (const char* name : {"CreateDate", "ModifyDate", "MetadataDate"}) {
    auto date = NewElement("xmp", name);
    if (!date) return nullptr;
    date->AppendText(stamp, false);
    description->AppendElement(std::move(date));
  }
  rdf->InsertElementAt(0, std::move(description));
  root->AppendElement(std::move(rdf));
  return root;
}

}  // namespace

// The whole packet is assembled, and converted if need be, before the stream is touched; a failure
// up to that point leaves the old data in place.
bool WriteXmpPacket(const CXML_Elem& root, CXML_EncodingInfo encoding, CPDF_StreamObj& stream) {
  const CQZ_ByteStr body = SerializeXml(root);
  CQZ_GrowBuf packet;
  if (!packet.Append(CQZ_ByteView(kPacketHeader)) || !packet.Append(body) ||
      !packet.Append(CQZ_ByteView(kPacketTrailer))) {
    return false;
  }
  if (encoding.encoding == CXML_Encoding::kUtf8) {
    return stream.ReplaceData(packet.Data(), packet.GetSize(), false);
  }
  CQZ_GrowBuf encoded;
  return XmlFromUtf8(packet.AsView(), encoding, encoded) &&
         stream.ReplaceData(encoded.Data(), encoded.GetSize(), false);
}

bool EnsureXmpPacket(CPDF_Doc& doc, CPDF_DictObj& catalog, CPDF_StreamObj& stream,
                     std::time_t now) {
  // The dictionary tells the two cases apart: a stream found in the file has one, while the one
  // WriteXmpIdentity creates does not yet. The packet checked is the one the catalog names, not
  // `stream` as such.
  if (stream.Dict()) {
    if (CPDF_XmpPacket(doc).LoadFromDocument()) return true;
    doc.SetMetadataUnreadable(true);
    return false;
  }
  CPDF_Owned<CPDF_DictObj> dict = CPDF_DictObj::New();
  if (!dict || !dict->PutName("Type", "Metadata") || !dict->PutName("Subtype", "XML")) {
    return false;
  }
  if (!stream.ResetMemoryData(nullptr, 0, dict.release())) return false;
  CPDF_ObjTable& table = doc.Table();
  // From here on the table knows the stream, even if a later step returns false.
  const uint32_t number = table.AddObject(&stream);
  if (number == 0 || !catalog.PutRef("Metadata", &table, number)) return false;
  const std::unique_ptr<CXML_Elem> tree = FreshPacketTree(now);
  return tree && WriteXmpPacket(*tree, {}, stream);
}

void WriteXmpIdentity(CPDF_Doc& doc, std::time_t now) {
  CPDF_DictObj* catalog = doc.Catalog();
  if (!catalog) return;
  CPDF_StreamObj* stream = StreamAt(catalog, "Metadata");
  CPDF_Owned<CPDF_StreamObj> fresh;
  if (!stream) {
    fresh = CPDF_StreamObj::NewInMemory(nullptr, 0, nullptr);
    stream = fresh.get();
    if (!stream) return;
  }
  // The answer alone does not say who owns `fresh`: it is false both when registration failed and
  // when building the packet failed afterwards. Hence the test of IsIndirect() below; freeing a
  // registered stream would leave the table with a dangling pointer.
  const bool ensured = EnsureXmpPacket(doc, *catalog, *stream, now);
  // Once registered, the new stream belongs to the document's table.
  if (fresh && fresh->IsIndirect()) (void)fresh.release();
  if (!ensured) return;
  CPDF_XmpPacket packet(doc);
  if (!packet.LoadFromDocument()) {
    doc.SetMetadataUnreadable(true);
    return;
  }
  // A packet can load without an RDF container, and is then left as it stands.
  if (!packet.Root() || !packet.RdfContainer()) return;
  WriteXmpPacket(*packet.Root(), packet.Encoding(), *stream);
}
