// Parses arbitrary bytes as XML (the first byte's low bit picks keep-spaces), serialises the
// tree, writes it in the encoding the input was found in and parses that again, which must
// give the same tree (a packet written back loses nothing, whatever it held); then reads the
// input as an XMP packet the way detection, removal and the final check do: the RDF container,
// every identity Description, its properties, the identity namespace anywhere in the tree, and
// the namespace base in the raw bytes.
//
// Seeded with XMP packets, e.g. those of the shared corpus (UTF-8, UTF-16 and CDATA cases):
//   xml_fuzzer -dict=fuzz/xml_fuzzer.dict -max_len=65536 -timeout=10 -rss_limit_mb=2048
//              CORPUS_DIR SEED_DIR
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "base/grow_buf.h"
#include "base/xml/xml_encoding.h"
#include "base/xml/xml_parser.h"
#include "base/xml/xml_writer.h"
#include "connected/identity_part.h"
#include "connected/xmp_identity.h"
#include "connected/xmp_packet.h"
#include "pdf/objects/document.h"

namespace {

void ReadIdentity(const CPDF_XmpPacket& packet) {
  (void)HoldsIdentityTrace(*packet.Root());
  const CXML_Elem* rdf = packet.RdfContainer();
  if (!rdf) return;
  for (int i = 0; i < rdf->ChildCount(); ++i) {
    const CXML_Elem* description = rdf->ChildElementAt(i);
    if (!description || !IsRdfDescription(*description) ||
        !IsIdentityDescription(*description)) {
      continue;
    }
    for (const int part : {kIdentityDocument, kIdentityVersion, kIdentityReview}) {
      const CXML_Elem* property = description->NamedChild("", IdentityPartName(part), 0);
      if (!property) continue;
      (void)property->CharacterData().ToUTF8();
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
    CQZ_GrowBuf encoded;
    if (XmlFromUtf8(written.AsView(), DetectXmlEncoding(data, size), encoded)) {
      const auto again = ParseXml(encoded.Data(), encoded.GetSize(), keepSpaces);
      if (!again) {
        std::fprintf(stderr, "the written tree does not parse again:\n%s\n", written.Data());
        std::abort();
      }
      if (const CQZ_ByteStr rewritten = SerializeXml(*again); rewritten != written) {
        std::fprintf(stderr, "written:\n");
        std::fwrite(written.Data(), 1, static_cast<size_t>(written.GetLength()), stderr);
        std::fprintf(stderr, "\n--- written again:\n");
        std::fwrite(rewritten.Data(), 1, static_cast<size_t>(rewritten.GetLength()), stderr);
        std::fprintf(stderr, "\n---\n");
        std::abort();
      }
    }
  }
  CPDF_Doc doc(nullptr);
  CPDF_XmpPacket packet(doc);
  if (packet.LoadFromData(data, size)) ReadIdentity(packet);
  (void)BytesHoldNamespace(data, size);
  return 0;
}
