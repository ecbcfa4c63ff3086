// Removing the identity from every place, and what WriteIdentity leaves behind.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "connected/connected_info.h"
#include "connected/identity_part.h"
#include "connected/identity_places.h"
#include "pdf/objects/dict_object.h"
#include "pdf/objects/stream_object.h"
#include "pdf/parser/filters/stream_reader.h"
#include "tests/connected/connected_test_pdf.h"
#include "tests/connected/encrypted_test_doc.h"
#include "tests/pdf/writer/writer_test_support.h"

namespace {

// One identity Description's worth of properties with distinct values, so that a leftover can be
// traced to its part.
const std::string kAllParts =
    "<orbl:cDocID>uuid-d</orbl:cDocID><orbl:cVersionID>uuid-v</orbl:cVersionID>"
    "<orbl:cReviewID>uuid-r</orbl:cReviewID>";
// Has no xmlns:orbl and thus is no identity Description; it must survive every removal.
const std::string kOtherDescription =
    "<rdf:Description rdf:about='' xmlns:dc='http://purl.org/dc/elements/1.1/'>"
    "<dc:format>application/pdf</dc:format></rdf:Description>";

std::string CatalogIdentity() {
  return "/Orbilink << /Type /Orbilink /cDocID << /Type /cDocID /URI (uuid-d) >> "
         "/cVersionID << /Type /cVersionID /URI (uuid-v) >> "
         "/cReviewID << /Type /cReviewID /URI (uuid-r) >> >>";
}

// Reads the packet through the stream reader, as a search of the file's bytes could not see into a
// compressed stream. The failure marker contains none of the identity texts, so a check for
// absence alone would pass on it; a check for text that must remain is needed as well.
std::string MetadataText(CPDF_Doc* doc) {
  CPDF_StreamReader reader;
  if (!reader.ReadAll(StreamAt(doc->Catalog(), "Metadata"), false)) return "<unreadable>";
  return std::string(reinterpret_cast<const char*>(reader.Data()), reader.Size());
}

bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST(IdentityRemoval, WholeIdentityGoesFromEveryPlaceAndStaysGoneWhenSaved) {
  DocSpec spec(CatalogIdentity() + " /OpenAction 5 0 R",
               Packet(kOtherDescription + IdentityDescription(kAllParts + "<dc:x>kept?</dc:x>")),
               false, true);
  spec.objects = {"<< /S /JavaScript /JS (/orbl:cDocID/; /orbl:cVersionID/) >>"};
  OpenedPdf pdf(spec);
  ASSERT_TRUE(pdf.opened);
  CPDF_ConnectedInfo info(pdf.Doc());
  const CPDF_IdentityPlaces before = FindIdentityPlaces(info);
  ASSERT_TRUE(before.catalog && before.xmp && before.script);

  info.RemoveIdentity(kIdentityDocument);
  info.WriteIdentity();
  EXPECT_FALSE(info.IsConnected());

  const std::string saved = SaveToString(pdf.Doc(), 0);
  for (const char* value : {"uuid-d", "uuid-v", "uuid-r"}) EXPECT_FALSE(Has(saved, value));
  CPDF_Parser reread;
  ASSERT_EQ(OpenBytes(reread, saved), CPDF_Parser::kSuccess);
  CPDF_Doc* doc = reread.Document();
  const CPDF_ConnectedInfo after(doc);
  const CPDF_IdentityPlaces places = FindIdentityPlaces(after);
  EXPECT_FALSE(places.connected || places.catalog || places.xmp || places.script);
  // A bare Orbilink dictionary is what a conversion leaves.
  const CPDF_DictObj* orbilink = DictAt(doc->Catalog(), "Orbilink");
  ASSERT_NE(orbilink, nullptr);
  EXPECT_EQ(orbilink->EntryCount(), 1);
  EXPECT_EQ(TextAt(orbilink, "Type"), "Orbilink");
  EXPECT_FALSE(HasKey(doc->Catalog(), "OpenAction"));
  // The identity Description goes with whatever else it held; other Descriptions stay.
  const std::string packet = MetadataText(doc);
  EXPECT_FALSE(Has(packet, "orbl"));
  EXPECT_FALSE(Has(packet, "kept?"));
  EXPECT_TRUE(Has(packet, "<dc:format>application/pdf</dc:format>"));
}

// Identity entries held in objects of their own: unreferenced once the entries go, those
// objects must not carry the identifiers into the saved file.
TEST(IdentityRemoval, ObjectsOfTheirOwnGoWithTheirEntries) {
  struct Case {
    const char* name;
    std::string catalogEntries;
    std::vector<std::string> objects;  // numbered from 5
    // Selects the part to remove, and below also decides which identifiers must be absent from the
    // saved file.
    int mask;
    std::vector<int> deleted;
    std::vector<int> kept;
  };
  // In the first row 5 is Orbilink, 6 the part dictionary, and 7 and 8 the URI strings; the
  // document mask clears all four, including the version's string. The last two rows point
  // identity entries at the page tree, the page and the catalog itself. Those objects are still
  // needed by the document, so following a reference must not end in deleting them.
  const Case cases[] = {
      {"Orbilink, part dictionary and URI string",
       "/Orbilink 5 0 R",
       {"<< /Type /Orbilink /cDocID 6 0 R /cVersionID << /URI 8 0 R >> >>",
        "<< /Type /cDocID /URI 7 0 R >>", "(uuid-d)", "(uuid-v)"},
       kIdentityDocument,
       {5, 6, 7, 8},
       {}},
      {"version part alone",
       "/Orbilink << /Type /Orbilink /cDocID << /Type /cDocID /URI (uuid-d) >> "
       "/cVersionID 5 0 R >>",
       {"<< /Type /cVersionID /URI 6 0 R >>", "(uuid-v)"},
       kIdentityVersion,
       {5, 6},
       {}},
      {"entries naming other objects of the document",
       "/Orbilink << /Type /Orbilink /cDocID 2 0 R /cVersionID << /URI 3 0 R >> >>",
       {},
       kIdentityDocument,
       {},
       {1, 2, 3}},
      {"Orbilink naming the catalog",
       "/Orbilink 1 0 R /cDocID << /URI (x) >>",
       {},
       kIdentityDocument,
       {},
       {1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DocSpec spec(c.catalogEntries);
    spec.objects = c.objects;
    OpenedPdf pdf(spec);
    ASSERT_TRUE(pdf.opened);
    // WriteIdentity is not called here: the removal alone has to keep the objects out of the saved
    // file.
    CPDF_ConnectedInfo(pdf.Doc()).RemoveIdentity(c.mask);
    const std::string saved = SaveToString(pdf.Doc(), 0);
    // After a version removal "uuid-d" rightly remains, so the search is narrowed to "uuid-v".
    EXPECT_FALSE(Has(saved, c.mask == kIdentityDocument ? "uuid" : "uuid-v"));
    CPDF_Parser reread;
    ASSERT_EQ(OpenBytes(reread, saved), CPDF_Parser::kSuccess);
    for (const int number : c.deleted)
      EXPECT_EQ(reread.Document()->Table().ObjectAt(number), nullptr);
    for (const int number : c.kept) EXPECT_NE(reread.Document()->Table().ObjectAt(number), nullptr);
    // Shows that the page tree still works, not merely that its objects exist.
    EXPECT_EQ(reread.Document()->PageCount(), 1);
  }
}

// In contrast to the document mask, this one takes single entries out of the catalog and the XMP
// Description and leaves their neighbors in place.
TEST(IdentityRemoval, VersionMaskRemovesOnlyVersionEntries) {
  DocSpec spec(CatalogIdentity() + " /OpenAction 5 0 R", Packet(IdentityDescription(kAllParts)));
  spec.objects = {"<< /S /JavaScript /JS (/orbl:cDocID/; /orbl:cVersionID/) >>"};
  OpenedPdf pdf(spec);
  ASSERT_TRUE(pdf.opened);
  CPDF_ConnectedInfo info(pdf.Doc());
  info.RemoveIdentity(kIdentityVersion);
  const CPDF_DictObj* orbilink = DictAt(pdf.Doc()->Catalog(), "Orbilink");
  EXPECT_TRUE(HasKey(orbilink, "cDocID"));
  EXPECT_FALSE(HasKey(orbilink, "cVersionID"));
  EXPECT_TRUE(HasKey(orbilink, "cReviewID"));
  EXPECT_EQ(info.ReadXmpIdentity(kIdentityDocument).text, "uuid-d");
  EXPECT_FALSE(info.ReadXmpIdentity(kIdentityVersion).found);
  EXPECT_EQ(info.ReadXmpIdentity(kIdentityReview).text, "uuid-r");
  // The script stays although it also names cVersionID, and with cDocID in place the document is
  // still connected.
  EXPECT_TRUE(FindIdentityPlaces(info).script);
  EXPECT_TRUE(info.IsConnected());
}

// One removal takes away the first identity Description and no more. The second one then becomes
// the one that is read, so the verdict stays connected and the identifier changes from "first" to
// "second".
TEST(IdentityRemoval, SecondIdentityDescriptionKeepsTheDocumentConnected) {
  OpenedPdf pdf({"", Packet(IdentityDescription("<orbl:cDocID>first</orbl:cDocID>") +
                            IdentityDescription("<orbl:cDocID>second</orbl:cDocID>"))});
  ASSERT_TRUE(pdf.opened);
  CPDF_ConnectedInfo info(pdf.Doc());
  info.RemoveIdentity(kIdentityDocument);
  info.WriteIdentity();
  EXPECT_TRUE(info.IsConnected());
  EXPECT_EQ(info.ReadXmpIdentity(kIdentityDocument).text, "second");
}

TEST(IdentityRemoval, EncryptionDictionaryEntries) {
  // Builds a new dictionary on every call, because each EncryptedDoc takes over the one it is
  // given.
  const auto orbilink = [] {
    return MakeDict({{"cDocID", MakeDict({{"URI", Text("uuid-e")}}).release()},
                     {"cVersionID", MakeDict({{"URI", Text("uuid-v")}}).release()}})
        .release();
  };
  EncryptedDoc whole(orbilink(), "uuid-c", "");
  ASSERT_NE(whole.Doc(), nullptr);
  CPDF_ConnectedInfo wholeInfo(whole.Doc());
  ASSERT_TRUE(wholeInfo.IsConnected());
  // Both the encryption dictionary and the catalog are cleared. A catalog entry left behind would
  // not be noticed by IsConnected, which ignores it once the encryption dictionary has no
  // Orbilink, hence the separate check on the catalog.
  wholeInfo.RemoveIdentity(kIdentityDocument);
  EXPECT_FALSE(HasKey(whole.EncryptionDict(), "Orbilink"));
  EXPECT_FALSE(HasKey(whole.Doc()->Catalog(), "Orbilink"));
  EXPECT_FALSE(wholeInfo.IsConnected());

  EncryptedDoc version(orbilink(), "", "");
  ASSERT_NE(version.Doc(), nullptr);
  CPDF_ConnectedInfo versionInfo(version.Doc());
  // Here the Orbilink dictionary stays, since its cDocID entry is still in use.
  versionInfo.RemoveIdentity(kIdentityVersion);
  const CPDF_DictObj* kept = DictAt(version.EncryptionDict(), "Orbilink");
  EXPECT_TRUE(HasKey(kept, "cDocID"));
  EXPECT_FALSE(HasKey(kept, "cVersionID"));
}

TEST(IdentityRemoval, WriteIdentityCreatesAPacketWhereThereIsNone) {
  OpenedPdf pdf(DocSpec{CatalogIdentity()});
  ASSERT_TRUE(pdf.opened);
  CPDF_ConnectedInfo info(pdf.Doc());
  info.RemoveIdentity(kIdentityDocument);
  // The removal drops the entry entirely; the bare dictionary with its single entry appears with
  // WriteIdentity.
  EXPECT_FALSE(HasKey(pdf.Doc()->Catalog(), "Orbilink"));
  info.WriteIdentity();
  EXPECT_EQ(DictAt(pdf.Doc()->Catalog(), "Orbilink")->EntryCount(), 1);
  const CPDF_StreamObj* metadata = StreamAt(pdf.Doc()->Catalog(), "Metadata");
  ASSERT_NE(metadata, nullptr);
  // PDF requires streams to be indirect objects, so a newly made packet has to be entered in the
  // object table and referenced from the catalog.
  EXPECT_TRUE(metadata->IsIndirect());
  // Neither the new packet nor the bare Orbilink dictionary may count as an identity.
  EXPECT_FALSE(info.IsConnected());

  // Nothing to do without a document.
  CPDF_ConnectedInfo none(nullptr);
  none.RemoveIdentity(kIdentityDocument);
  none.WriteIdentity();
  EXPECT_FALSE(none.IsConnected());
}

}  // namespace
