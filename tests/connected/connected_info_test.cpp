/*
 * Checks where a document's identity is found and which place decides when there are several.
 * Unencrypted documents are written as PDF bytes and opened by the real parser through OpenedPdf,
 * encrypted ones are assembled from objects by EncryptedDoc. In both cases a CPDF_ConnectedInfo is
 * made from the document, asked whether it is connected, and passed to FindIdentityPlaces for the
 * identifier.
 */
#include "connected/connected_info.h"

#include <gtest/gtest.h>

#include <string>

#include "connected/identity_places.h"
#include "pdf/objects/document.h"
#include "tests/connected/connected_test_pdf.h"
#include "tests/connected/encrypted_test_doc.h"
#include "tests/pdf/objects/fake_object_source.h"

namespace {

// The braces of spec follow the DocSpec constructor: catalog entries, XMP packet, whether to write
// Metadata even for an empty packet, and whether to compress it.
struct DetectCase {
  const char* name;
  DocSpec spec;
  bool connected;
  std::string docId;
};

TEST(ConnectedInfo, UnencryptedPlaces) {
  const std::string cDocID = "<orbl:cDocID>uuid-x</orbl:cDocID>";
  // A catalog identity counts only with both Type names in exact case, cDocID as a dictionary and
  // a non-empty URI; failing that, the XMP is consulted. There the Description must carry the rdf
  // prefix and an xmlns:orbl that contains the namespace base, whatever the version after it. The
  // property itself is matched without regard to its prefix.
  const DetectCase cases[] = {
      {"catalog identity", {CatalogOrbilink("Orbilink", "cDocID", "uuid-c")}, true, "uuid-c"},
      {"catalog identity with an empty URI", {CatalogOrbilink("Orbilink", "cDocID", "")}, false,
       ""},
      {"catalog Type in lower case", {CatalogOrbilink("orbilink", "cDocID", "u")}, false, ""},
      {"cDocID Type in lower case", {CatalogOrbilink("Orbilink", "cdocid", "u")}, false, ""},
      {"cDocID a string", {"/Orbilink << /Type /Orbilink /cDocID (u) >>"}, false, ""},
      {"bare Orbilink as stripping leaves it", {"/Orbilink << /Type /Orbilink >>"}, false, ""},
      {"catalog and XMP: the catalog decides",
       {CatalogOrbilink("Orbilink", "cDocID", "uuid-c"), Packet(IdentityDescription(cDocID))},
       true, "uuid-c"},
      {"catalog with empty URI, XMP decides",
       {CatalogOrbilink("Orbilink", "cDocID", ""), Packet(IdentityDescription(cDocID))}, true,
       "uuid-x"},
      {"XMP identity", {"", Packet(IdentityDescription(cDocID))}, true, "uuid-x"},
      {"XMP property under another prefix",
       {"", Packet(IdentityDescription("<other:cDocID>uuid-p</other:cDocID>"))}, true, "uuid-p"},
      {"XMP namespace holding the base with another version",
       {"", Packet(IdentityDescription(cDocID, "http://ns.orbilink.org/orbl/2.5/extra"))}, true,
       "uuid-x"},
      {"XMP namespace without the base",
       {"", Packet(IdentityDescription(cDocID, "http://ns.orbilink.org/other/"))}, false, ""},
      {"XMP Description without xmlns:orbl",
       {"", Packet("<rdf:Description rdf:about=''>" + cDocID + "</rdf:Description>")}, false,
       ""},
      {"XMP Description under another prefix",
       {"", Packet("<x:Description xmlns:orbl='" + std::string(kOrblNs) + "'>" + cDocID +
                   "</x:Description>")},
       false, ""},
      {"XMP packet whose root is rdf:RDF",
       {"", "<rdf:RDF xmlns:rdf='r'>" + IdentityDescription(cDocID) + "</rdf:RDF>"}, true,
       "uuid-x"},
      {"compressed XMP", {"", Packet(IdentityDescription(cDocID)), false, true}, true, "uuid-x"},
      {"second identity Description holds the identifier",
       {"", Packet(IdentityDescription("<orbl:cVersionID>v</orbl:cVersionID>") +
                   IdentityDescription("<orbl:cDocID>second</orbl:cDocID>"))},
       true, "second"},
      {"XMP cDocID without text", {"", Packet(IdentityDescription("<orbl:cDocID/>"))}, false, ""},
      {"Metadata with no element", {"", "no element here < ", true}, false, ""},
      {"no catalog entry and no XMP", {}, false, ""},
  };
  for (const DetectCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Declared before info so that it is destroyed after it: its destructor closes the parser that
    // owns the document info was made from.
    OpenedPdf pdf(c.spec);
    ASSERT_TRUE(pdf.opened);
    const CPDF_ConnectedInfo info(pdf.Doc());
    EXPECT_EQ(info.IsConnected(), c.connected);
    EXPECT_EQ(std::string(FindIdentityPlaces(info).docId.AsView().AsStringView()), c.docId);
  }
}

TEST(ConnectedInfo, ReadsEachIdentityPart) {
  OpenedPdf pdf({"", Packet(IdentityDescription(
                         "<orbl:cDocID>d</orbl:cDocID><orbl:cVersionID>v</orbl:cVersionID>"
                         "<orbl:cReviewID><rdf:Alt/></orbl:cReviewID>"))});
  ASSERT_TRUE(pdf.opened);
  const CPDF_ConnectedInfo info(pdf.Doc());
  // The numbers 1, 2 and 4 select cDocID, cVersionID and cReviewID. Nothing in this packet answers
  // to 3 or 0, so they report not found, which is different from a property found without text.
  EXPECT_EQ(info.ReadXmpIdentity(1).text, "d");
  EXPECT_EQ(info.ReadXmpIdentity(2).text, "v");
  // Found, but the first child is an element: no text.
  EXPECT_TRUE(info.ReadXmpIdentity(4).found);
  EXPECT_TRUE(info.ReadXmpIdentity(4).text.IsEmpty());
  EXPECT_FALSE(info.ReadXmpIdentity(3).found);
  EXPECT_FALSE(info.ReadXmpIdentity(0).found);

  // A null document is a permitted argument and behaves like one without an identity.
  const CPDF_ConnectedInfo none(nullptr);
  EXPECT_FALSE(none.IsConnected());
  EXPECT_FALSE(none.ReadXmpIdentity(1).found);
}

// Returns an object without an owner, which EncryptedDoc puts into its encryption dictionary. A
// pointer may therefore go into one document only, and rows must not share it.
CPDF_Obj* EncryptOrbilink(bool withDocId) {
  auto orbilink = MakeDict({{"Type", Name("Orbilink")}});
  // This cDocID has no Type and still counts, unlike one in the catalog.
  if (withDocId) orbilink->Put("cDocID", MakeDict({{"URI", Text("uuid-e")}}).release());
  return orbilink.release();
}

TEST(ConnectedInfo, EncryptedPlaces) {
  const std::string xmp = Packet(IdentityDescription("<orbl:cDocID>uuid-x</orbl:cDocID>"));
  struct Case {
    const char* name;
    CPDF_Obj* encryptOrbilink;
    std::string catalogId;
    std::string packet;
    bool connected;
    std::string docId;
    bool encryptPlace;
    bool catalogPlace;
  };
  // With encryption, the catalog's identity counts only if the encryption dictionary has an
  // Orbilink entry. Rows three and five both have uuid-c in the catalog: without the entry the
  // document is not connected, with an entry lacking cDocID the catalog decides. The stream row
  // shows that a cDocID there is enough to be connected, even when it yields no identifier.
  const Case cases[] = {
      {"identity in the encryption dictionary", EncryptOrbilink(true), "", "", true, "uuid-e",
       true, false},
      {"encryption dictionary's Orbilink as a stream",
       MakeStream("", MakeDict({{"cDocID", MakeDict({}).release()}}).release()).release(), "",
       "", true, "", true, false},
      {"catalog identity ignored without Orbilink in the encryption dictionary", nullptr,
       "uuid-c", "", false, "", false, true},
      {"XMP decides without Orbilink in the encryption dictionary", nullptr, "uuid-c", xmp, true,
       "uuid-x", false, true},
      {"Orbilink without cDocID in the encryption dictionary: the catalog decides",
       EncryptOrbilink(false), "uuid-c", "", true, "uuid-c", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EncryptedDoc doc(c.encryptOrbilink, c.catalogId, c.packet);
    ASSERT_NE(doc.Doc(), nullptr);
    const CPDF_ConnectedInfo info(doc.Doc());
    EXPECT_EQ(info.IsConnected(), c.connected);
    const CPDF_IdentityPlaces places = FindIdentityPlaces(info);
    EXPECT_EQ(places.connected, c.connected);
    // The flags tell where an identity is present, not which one decided: the catalog flag is
    // expected even in rows where the catalog's identity is ignored.
    EXPECT_EQ(places.encryptionDict, c.encryptPlace);
    EXPECT_EQ(places.catalog, c.catalogPlace);
    EXPECT_EQ(places.xmp, !c.packet.empty());
    EXPECT_EQ(std::string(places.docId.AsView().AsStringView()), c.docId);
  }
}

}  // namespace
