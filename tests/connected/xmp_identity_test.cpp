// The identity in the XMP packet found by the namespace of its properties, the same way by
// detection, removal and the check before writing, and the rest of the packet written back
// as it was, in its own encoding.
#include "connected/xmp_identity.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/xml/xml_encoding.h"
#include "base/xml/xml_limits.h"
#include "base/xml/xml_parser.h"
#include "connected/connected_limits.h"
#include "connected/connected_info.h"
#include "connected/identity_part.h"
#include "connected/identity_places.h"
#include "pdf/objects/dict_object.h"
#include "pdf/objects/stream_object.h"
#include "pdf/parser/filters/stream_reader.h"
#include "tests/connected/connected_test_pdf.h"
#include "tests/pdf/writer/writer_test_support.h"

namespace {

const std::string kNs = kOrblNs;
const std::string kRdfNs = "http://www.w3.org/1999/02/22-rdf-syntax-ns#";
const std::string kProps =
    "<orbl:cDocID>uuid-doc</orbl:cDocID><orbl:cVersionID>uuid-ver</orbl:cVersionID>";
const std::string kDc =
    "<rdf:Description rdf:about='' xmlns:dc='http://purl.org/dc/elements/1.1/'>"
    "<dc:creator>x<![CDATA[y]]>z</dc:creator><dc:format>application/pdf</dc:format>"
    "</rdf:Description>";

// A packet with the declarations `meta` on x:xmpmeta and `rdf` on rdf:RDF.
std::string Wrapped(const std::string& descriptions, const std::string& meta = "",
                    const std::string& rdf = "") {
  return "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
         "<x:xmpmeta xmlns:x='adobe:ns:meta/'" +
         meta + "><rdf:RDF xmlns:rdf='" + kRdfNs + "'" + rdf + ">" + descriptions +
         "</rdf:RDF></x:xmpmeta>\n<?xpacket end=\"w\"?>";
}

std::string Description(const std::string& declarations, const std::string& body) {
  return "<rdf:Description rdf:about=''" + declarations + ">" + body + "</rdf:Description>";
}

std::string Orbl() { return " xmlns:orbl='" + kNs + "'"; }

// `text` (ASCII or UTF-8) in `encoding`, with a byte order mark when asked.
std::string Encode(const std::string& text, CXML_EncodingInfo encoding) {
  CQZ_GrowBuf out;
  XmlFromUtf8(CQZ_ByteView(text), encoding, out);
  return std::string(reinterpret_cast<const char*>(out.Data()), out.GetSize());
}

std::string Nested(int depth) {
  std::string open;
  std::string close;
  for (int i = 0; i < depth; ++i) {
    open += "<dc:n>";
    close += "</dc:n>";
  }
  return open + close;
}

struct StoredPacket {
  CXML_EncodingInfo encoding;
  std::string utf8;
};

StoredPacket ReadStored(CPDF_Doc* doc) {
  CPDF_StreamReader reader;
  if (!reader.ReadAll(StreamAt(doc->Catalog(), "Metadata"), false)) return {};
  const CXML_EncodingInfo encoding = DetectXmlEncoding(reader.Data(), reader.Size());
  CQZ_GrowBuf utf8;
  XmlToUtf8(reader.Data(), reader.Size(), encoding.encoding, utf8);
  return {encoding, std::string(reinterpret_cast<const char*>(utf8.Data()), utf8.GetSize())};
}

bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

struct PacketCase {
  const char* name;
  std::string packet;
  // The catalog holds an identity too, so that the conversion gets as far as the final check.
  bool catalog;
  bool connected;
  // What --check reports for the packet: an identifier, or an unreadable packet holding the
  // namespace base.
  bool xmpPlace;
  std::string xmpDocId;
  // The final check after RemoveIdentity and WriteIdentity (the conversion's result 6).
  bool left;
  // In the packet as written back (as UTF-8), and its encoding.
  std::vector<std::string> kept;
  CXML_Encoding encoding = CXML_Encoding::kUtf8;
};

TEST(XmpIdentity, DetectionRemovalAndFinalCheckAgree) {
  const CXML_EncodingInfo utf16be{CXML_Encoding::kUtf16BE, true};
  const std::string cdataKept = "<dc:creator>x<![CDATA[y]]>z</dc:creator>";
  const PacketCase cases[] = {
      {"declared on the Description",
       Wrapped(kDc + Description(Orbl(), kProps)),
       false, true, true, "uuid-doc", false, {cdataKept}},
      {"declared on rdf:RDF, after another Description",
       Wrapped(kDc + Description("", kProps), "", Orbl()),
       false, true, true, "uuid-doc", false, {cdataKept, "application/pdf"}},
      {"declared on x:xmpmeta",
       Wrapped(Description("", kProps) + kDc, Orbl()),
       false, true, true, "uuid-doc", false, {cdataKept}},
      {"another prefix declared on rdf:RDF",
       Wrapped(kDc + Description("", "<olk:cDocID>uuid-doc</olk:cDocID>"), "",
               " xmlns:olk='" + kNs + "'"),
       false, true, true, "uuid-doc", false, {cdataKept}},
      {"default namespace on the property",
       Wrapped(kDc + Description("", "<cDocID xmlns='" + kNs + "'>uuid-doc</cDocID>")),
       false, true, true, "uuid-doc", false, {cdataKept}},
      {"property written as an attribute",
       Wrapped(kDc + "<rdf:Description rdf:about='' orbl:cDocID='uuid-doc'/>", "", Orbl()),
       false, true, true, "uuid-doc", false, {cdataKept}},
      {"identifier in a CDATA section after a comment",
       Wrapped(kDc + Description(Orbl(), "<orbl:cDocID><!-- id --><![CDATA[uuid-doc]]>"
                                         "</orbl:cDocID>")),
       false, true, true, "uuid-doc", false, {cdataKept}},
      {"a redeclared prefix hides the identity namespace",
       Wrapped(Description(" xmlns:orbl='http://example.com/other/'", kProps), "", Orbl()),
       false, false, false, "", false, {"uuid-doc"}},
      {"namespace without the base",
       Wrapped(Description(" xmlns:orbl='http://x/orbl/'", kProps)),
       false, false, false, "", false, {"uuid-doc"}},
      {"Description prefix bound to the RDF namespace",
       Wrapped("<r:Description xmlns:r='" + kRdfNs + "'" + Orbl() + ">" + kProps +
               "</r:Description>"),
       false, true, true, "uuid-doc", false, {}},
      {"UTF-16BE with a byte order mark",
       Encode(Wrapped(kDc + Description(Orbl(), kProps)), utf16be),
       false, true, true, "uuid-doc", false, {cdataKept}, CXML_Encoding::kUtf16BE},
      {"UTF-16LE without a mark, declared on rdf:RDF",
       Encode(Wrapped(kDc + Description("", kProps), "", Orbl()),
              {CXML_Encoding::kUtf16LE, false}),
       false, true, true, "uuid-doc", false, {cdataKept}, CXML_Encoding::kUtf16LE},
      {"UTF-32BE",
       Encode(Wrapped(Description(Orbl(), kProps) + kDc), {CXML_Encoding::kUtf32BE, true}),
       false, true, true, "uuid-doc", false, {cdataKept}, CXML_Encoding::kUtf32BE},
      {"UTF-32LE",
       Encode(Wrapped(Description(Orbl(), kProps) + kDc), {CXML_Encoding::kUtf32LE, false}),
       false, true, true, "uuid-doc", false, {cdataKept}, CXML_Encoding::kUtf32LE},
      {"comments and instructions come back",
       Wrapped("<!-- first -->" + kDc + "<?app data?>" + Description(Orbl(), kProps)),
       false, true, true, "uuid-doc", false, {"<!-- first -->", "<?app data?>", cdataKept}},
      {"declaration on rdf:RDF without any property",
       Wrapped(kDc, "", Orbl()),
       false, false, false, "", false, {}},
      {"stray identity element beside the Descriptions",
       Wrapped(kDc + "<orbl:cReviewID>uuid-rev</orbl:cReviewID>", "", Orbl()),
       true, true, false, "", true, {}},
      {"second identity Description with a version only",
       Wrapped(Description(Orbl(), kProps) +
               Description(Orbl(), "<orbl:cVersionID>v2</orbl:cVersionID>")),
       false, true, true, "uuid-doc", true, {}},
      {"nesting past the limit with the base in it",
       Wrapped(kDc + Description(Orbl(), kProps + Nested(kMaxXmlNesting))),
       false, true, true, "", true, {}},
      {"nesting past the limit in UTF-16 with the base in it",
       Encode(Wrapped(Description(Orbl(), kProps + Nested(kMaxXmlNesting))), utf16be),
       true, true, true, "", true, {}, CXML_Encoding::kUtf16BE},
      {"nesting past the limit without the base is left as it was",
       Wrapped(kDc + Nested(kMaxXmlNesting)),
       true, true, false, "", false, {Nested(kMaxXmlNesting)}},
      {"no element, but the base in UTF-16LE",
       Encode("not xml " + kNs, {CXML_Encoding::kUtf16LE, false}),
       false, true, true, "", true, {}},
  };
  for (const PacketCase& c : cases) {
    SCOPED_TRACE(c.name);
    OpenedPdf pdf(
        DocSpec{c.catalog ? CatalogOrbilink("Orbilink", "cDocID", "uuid-cat") : "", c.packet});
    ASSERT_TRUE(pdf.opened);
    CPDF_ConnectedInfo info(pdf.Doc());
    EXPECT_EQ(info.IsConnected(), c.connected);
    const CPDF_IdentityPlaces before = FindIdentityPlaces(info);
    EXPECT_EQ(before.xmp, c.xmpPlace);
    EXPECT_EQ(std::string(info.ReadXmpIdentity(kIdentityDocument).text.AsView().AsStringView()),
              c.xmpDocId);
    if (!c.connected) {
      EXPECT_FALSE(info.IdentityLeft());
      continue;
    }

    info.RemoveIdentity(kIdentityDocument);
    info.WriteIdentity();
    EXPECT_EQ(info.IdentityLeft(), c.left);
    const StoredPacket stored = ReadStored(pdf.Doc());
    EXPECT_EQ(stored.encoding.encoding, c.encoding);
    for (const std::string& part : c.kept) EXPECT_TRUE(Has(stored.utf8, part)) << part;
    if (c.left) continue;
    EXPECT_FALSE(Has(stored.utf8, "uuid-"));
    const auto tree =
        ParseXml(reinterpret_cast<const uint8_t*>(stored.utf8.data()), stored.utf8.size(), false);
    // A packet that could not be parsed is left as it was; any other must parse again.
    const bool parsedBefore = ParseXml(reinterpret_cast<const uint8_t*>(c.packet.data()),
                                       c.packet.size(), false) != nullptr;
    EXPECT_EQ(tree != nullptr, parsedBefore);
    if (tree) {
      EXPECT_FALSE(HoldsIdentityTrace(*tree));
    }

    // --check on the written file agrees with the conversion.
    const std::string saved = SaveToString(pdf.Doc(), 0);
    CPDF_Parser reread;
    ASSERT_EQ(OpenBytes(reread, saved), CPDF_Parser::kSuccess);
    const CPDF_ConnectedInfo after(reread.Document());
    const CPDF_IdentityPlaces places = FindIdentityPlaces(after);
    EXPECT_FALSE(places.connected || places.xmp || places.script || places.encryptionDict);
    EXPECT_FALSE(after.IdentityLeft());
  }
}

// Padding past the packet limit (stored compressed, so the file stays small): the packet is
// not parsed, but still searched for the namespace.
TEST(XmpIdentity, PacketsPastTheSizeLimitAreSearchedNotParsed) {
  const std::string padding(kMaxMetadataPacketBytes, ' ');
  for (const bool identity : {true, false}) {
    SCOPED_TRACE(identity ? "with the identity" : "without");
    const std::string packet =
        Wrapped(kDc + (identity ? Description(Orbl(), kProps) : "")) + padding;
    OpenedPdf pdf({CatalogOrbilink("Orbilink", "cDocID", "uuid-cat"), packet, false, true});
    ASSERT_TRUE(pdf.opened);
    CPDF_ConnectedInfo info(pdf.Doc());
    EXPECT_EQ(FindIdentityPlaces(info).xmp, identity);
    info.RemoveIdentity(kIdentityDocument);
    info.WriteIdentity();
    EXPECT_EQ(info.IdentityLeft(), identity);
    // Left as it was, padding and all.
    EXPECT_EQ(ReadStored(pdf.Doc()).utf8.size(), packet.size());
  }
}

TEST(XmpIdentity, DescriptionTestResolvesDeclarationsUpTheTree) {
  struct Case {
    const char* name;
    std::string packet;
    bool identity;
    bool trace;
  };
  const Case cases[] = {
      {"declaration only, no property", Wrapped(Description(Orbl(), "<dc:x/>")), true, false},
      {"property under an unbound prefix in a declaring Description",
       Wrapped(Description(Orbl(), "<other:cDocID>u</other:cDocID>")), true, false},
      {"attribute in the namespace", Wrapped(Description(" orbl:cDocID='u'", ""), Orbl()), true,
       true},
      {"attribute without prefix is in no namespace",
       Wrapped(Description(" cDocID='u'", ""), " xmlns='" + kNs + "'"), false, false},
      {"property nested below another property",
       Wrapped(Description("", "<dc:bag><orbl:cDocID>u</orbl:cDocID></dc:bag>"), Orbl()), false,
       true},
      {"declaration on the root reaches a grandchild", Wrapped(Description("", kProps), Orbl()),
       true, true},
      {"inner redeclaration wins", Wrapped(Description(" xmlns:orbl='urn:other'", kProps), Orbl()),
       false, false},
      {"the base anywhere in the namespace counts",
       Wrapped(Description(" xmlns:o='urn:x:" + kNs + "v9'", "<o:cDocID>u</o:cDocID>")), true,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto root =
        ParseXml(reinterpret_cast<const uint8_t*>(c.packet.data()), c.packet.size(), false);
    ASSERT_NE(root, nullptr);
    const CXML_Elem* rdf = root->ChildElementAt(0);
    ASSERT_NE(rdf, nullptr);
    const CXML_Elem* description = rdf->ChildElementAt(0);
    ASSERT_NE(description, nullptr);
    EXPECT_TRUE(IsRdfDescription(*description));
    EXPECT_EQ(IsIdentityDescription(*description), c.identity);
    EXPECT_EQ(HoldsIdentityTrace(*root), c.trace);
  }
}

TEST(XmpIdentity, NamespaceBaseInTheBytesOfAnyEncoding) {
  const std::string text = "junk " + kNs + " junk";
  for (const CXML_Encoding encoding :
       {CXML_Encoding::kUtf8, CXML_Encoding::kUtf16BE, CXML_Encoding::kUtf16LE,
        CXML_Encoding::kUtf32BE, CXML_Encoding::kUtf32LE}) {
    const std::string bytes = Encode(text, {encoding, true});
    EXPECT_TRUE(BytesHoldNamespace(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()))
        << static_cast<int>(encoding);
    // One byte off: the two halves of a UTF-16 text do not line up with the needle.
    const std::string cut = bytes.substr(0, bytes.size() / 2);
    EXPECT_FALSE(BytesHoldNamespace(reinterpret_cast<const uint8_t*>(cut.data()), cut.size()));
  }
  const std::string other = "http://ns.orbilink.org/orb/";
  EXPECT_FALSE(BytesHoldNamespace(reinterpret_cast<const uint8_t*>(other.data()), other.size()));
}

}  // namespace
