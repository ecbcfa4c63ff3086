// Parses arbitrary bytes as XML (the first byte's low bit picks keep-spaces), serialises the
// tree and parses the output again; then reads the tree as an XMP packet the way detection
// does: the RDF container, every identity Description, its properties and namespaces.
//
// Seeded with XMP packets, e.g. those of the shared corpus:
//   xml_fuzzer -dict=fuzz/xml_fuzzer.dict -max_len=65536 -timeout=10 -rss_limit_mb=2048
//              CORPUS_DIR SEED_DIR
#include <cstddef>
#include <cstdint>

#include "base/xml/xml_parser.h"
#include "base/xml/xml_writer.h"
#include "connected/identity_part.h"
#include "connected/xmp_identity.h"
#include "connected/xmp_packet.h"
#include "pdf/objects/document.h"

namespace {

void ReadIdentity(const XmpPacket& packet) {
  const CXML_Elem* rdf = packet.RdfContainer();
  if (!rdf) return;
  for (int i = 0; i < rdf->ChildCount(); ++i) {
    const CXML_Elem* description = rdf->ChildElementAt(i);
    if (!description || description->ElementPrefix() != "rdf" ||
        description->ElementName(false) != "Description" ||
        !IsIdentityDescription(*description)) {
      continue;
    }
    for (const int part : {kIdentityDocument, kIdentityVersion, kIdentityReview}) {
      const CXML_Elem* property = description->NamedChild("", IdentityPartName(part), 0);
      if (!property) continue;
      (void)property->ChildTextAt(0).ToUTF8();
      (void)property->ResolveNamespace();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const bool keepSpaces = size > 0 && (data[0] & 1) != 0;
  const auto root = ParseXml(data, size, keepSpaces);
  if (root) {
    const CQZ_ByteStr written = SerializeXml(*root);
    const auto again =
        ParseXml(written.UData(), static_cast<size_t>(written.GetLength()), keepSpaces);
    if (again) (void)SerializeXml(*again);
  }
  CPDF_Doc doc(nullptr);
  XmpPacket packet(doc);
  if (packet.LoadFromData(data, size)) ReadIdentity(packet);
  return 0;
}
