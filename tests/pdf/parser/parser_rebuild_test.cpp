#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "pdf/objects/dict_object.h"
#include "pdf/objects/document.h"
#include "pdf/objects/scalar_objects.h"
#include "pdf/parser/parser.h"
#include "pdf/parser/security/security_handler.h"
#include "tests/pdf/parser/crypto/fake_crypto_handler.h"
#include "tests/pdf/parser/parser_test_pdf.h"

namespace {

// A file without any cross-reference: the open sequence rebuilds it.
std::string Rebuilt(const std::string& body, const std::string& trailer = "<< /Root 1 0 R >>") {
  TestPdf pdf;
  pdf.Basic();
  pdf.Raw(body);
  pdf.Raw("trailer\n" + trailer + "\n%%EOF\n");
  return pdf.Bytes();
}

CQZ_ByteStr TextOf(CPDF_Parser& parser, uint32_t objnum) {
  return ToText(parser.Document()->Table().ObjectAt(objnum));
}

TEST(ParserRebuild, ObjectDefinitions) {
  struct Case {
    const char* name;
    std::string body;
    uint32_t objnum;
    const char* text;
  };
  const Case cases[] = {
      {"later definition wins", "5 0 obj (first) endobj\n5 0 obj (second) endobj\n", 5,
       "second"},
      {"later definition that does not parse", "5 0 obj (first) endobj\n5 0 obj [1 2 endobj\n", 5,
       "first"},
      {"inside a literal string", "(6 0 obj (x) endobj)\n", 6, ""},
      {"after a comment", "% 6 0 obj (x) endobj\n", 6, ""},
      {"the pair shifts", "12 7 0 obj (seven) endobj\n", 7, "seven"},
      {"number above 16777216", "16777217 0 obj (big) endobj\n", 16777217, ""},
  };
  for (const Case& c : cases) {
    CPDF_Parser parser;
    ASSERT_EQ(OpenBytes(parser, Rebuilt(c.body)), CPDF_Parser::kSuccess) << c.name;
    EXPECT_TRUE(parser.WasRebuilt());
    EXPECT_EQ(TextOf(parser, c.objnum), c.text) << c.name;
  }
}

TEST(ParserRebuild, TrailersMerge) {
  {
    // The second trailer's values override the first's.
    CPDF_Parser parser;
    const std::string bytes =
        Rebuilt("4 0 obj << /Title (one) >> endobj\n5 0 obj << /Title (two) >> endobj\n"
                "trailer << /Root 1 0 R /Info 4 0 R >>\n",
                "<< /Root 1 0 R /Info 5 0 R >>");
    ASSERT_EQ(OpenBytes(parser, bytes), CPDF_Parser::kSuccess);
    EXPECT_EQ(parser.InfoNumber(), 5u);
  }
  {
    // ... unless its Root names an object the scan did not find.
    CPDF_Parser parser;
    const std::string bytes = Rebuilt("trailer << /Root 1 0 R /Info 4 0 R >>\n",
                                      "<< /Root 9 0 R /Info 5 0 R >>");
    ASSERT_EQ(OpenBytes(parser, bytes), CPDF_Parser::kSuccess);
    EXPECT_EQ(parser.InfoNumber(), 4u);
    EXPECT_EQ(parser.RootNumber(), 1u);
  }
  {
    // No trailer at all: nothing to open.
    TestPdf pdf;
    pdf.Basic();
    CPDF_Parser parser;
    EXPECT_EQ(OpenBytes(parser, pdf.Bytes()), CPDF_Parser::kFormatError);
  }
}

TEST(ParserRebuild, CrossReferenceStreamDictionaryServesAsTrailer) {
  TestPdf pdf("1.5");
  pdf.Basic();
  pdf.Stream(4, "/Type /XRef /Size 5 /W [1 2 1] /Root 1 0 R", "garbage rows");
  pdf.Raw("startxref\n1\n%%EOF\n");
  CPDF_Parser parser;
  ASSERT_EQ(OpenBytes(parser, pdf.Bytes()), CPDF_Parser::kSuccess);
  EXPECT_TRUE(parser.WasRebuilt());
  EXPECT_EQ(TextAt(parser.Trailer(), "Type"), "XRef");
  EXPECT_EQ(parser.Document()->PageCount(), 1);
}

TEST(ParserRebuild, ObjectExtentsAfterARebuild) {
  TestPdf pdf;
  pdf.Basic();
  const size_t four = pdf.Object(4, "(four)");
  pdf.Raw("trailer\n<< /Root 1 0 R >>\n");
  CPDF_Parser parser;
  ASSERT_EQ(OpenBytes(parser, pdf.Bytes()), CPDF_Parser::kSuccess);
  // The trailer keyword closes the last object's extent; what lies there is no object, so its
  // stored bytes end with its "endobj".
  EXPECT_EQ(parser.KnownPositions().back(), static_cast<int64_t>(pdf.Bytes().find("trailer")));
  EXPECT_EQ(BytesOf(parser.ObjectBytes(4)), pdf.Bytes().substr(four, 21));
  EXPECT_EQ(BytesOf(parser.ObjectBytes(3)), pdf.Bytes().substr(pdf.OffsetOf(3), four - pdf.OffsetOf(3)));
}

// Decrypts with the fake crypto handler (XOR with a byte of the object number).
class FakeSecurityHandler final : public CPDF_SecurityHandler {
 public:
  bool Setup(IPDF_SecurityParser*, CPDF_DictObj*) override { return true; }
  uint32_t Permissions() const override { return 0xFFFFFFFF; }
  bool IsOwner() const override { return true; }
  bool DefaultKey(CPDF_CryptKey&) override { return false; }
  std::unique_ptr<CPDF_CryptoHandler> NewCryptoHandler() override {
    return std::make_unique<CFakeCryptoHandler>();
  }
};

std::string Hex(const std::string& bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string hex = "<";
  for (unsigned char byte : bytes) {
    hex += kDigits[byte >> 4];
    hex += kDigits[byte & 15];
  }
  return hex + ">";
}

// The scan meets a cross-reference stream whose dictionary serves as the trailer while the
// catalog it names is not yet final: an update redefines it later in the file, or its strings
// are encrypted and no crypto handler is installed yet. The catalog is read once the scan is
// over and the crypto handler is in place.
TEST(ParserRebuild, CatalogIsReadAfterTheScan) {
  for (const bool encrypted : {false, true}) {
    SCOPED_TRACE(encrypted ? "encrypted" : "updated");
    std::string marker = "new";
    if (encrypted) {
      for (char& c : marker) c = static_cast<char>(c ^ CFakeCryptoHandler::KeyFor(1, 0));
    }
    const std::string catalog = "<< /Type /Catalog /Pages 2 0 R /Marker " + Hex(marker) + " >>";
    TestPdf pdf("1.5");
    pdf.Object(1, encrypted ? catalog : "<< /Type /Catalog /Pages 2 0 R /Marker (old) >>");
    pdf.Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    pdf.Object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>");
    pdf.Stream(4, "/Type /XRef /Size 5 /W [1 4 2] /Root 1 0 R", "damaged rows");
    if (!encrypted) pdf.Object(1, catalog);
    pdf.Raw("startxref\n1\n%%EOF\n");
    FakeSecurityHandler security;
    CPDF_Parser parser;
    if (encrypted) parser.SetSecurityHandler(&security, false);
    ASSERT_EQ(OpenBytes(parser, pdf.Bytes()), CPDF_Parser::kSuccess);
    EXPECT_TRUE(parser.WasRebuilt());
    EXPECT_EQ(TextAt(parser.Document()->Catalog(), "Marker"), "new");
  }
}

// A cross-reference load reads a hybrid stream whose `Length` is object 4, through an entry
// that points at an old version of it, and then fails. The rebuilt document reads object 4
// from its last definition.
TEST(ParserRebuild, NothingLoadedByAFailedLoadSurvives) {
  for (const bool damagedNewerTable : {false, true}) {
    SCOPED_TRACE(damagedNewerTable ? "damaged newer table" : "Prev leads nowhere");
    TestPdf pdf;
    pdf.Basic();
    const size_t oldFour = pdf.Object(4, "7");
    const size_t stm = pdf.Size();
    pdf.Raw("5 0 obj\n<< /Type /XRef /Size 6 /W [1 4 2] /Index [5 1] /Length 4 0 R >>\nstream\n" +
            XRefRow(1, stm, 0) + "\nendstream\nendobj\n");
    pdf.Object(4, "(four)");
    const size_t older = pdf.Size();
    pdf.Raw("xref\n0 5\n" + TestPdf::Entry(0, 65535, 'f'));
    for (int i = 1; i <= 3; ++i) pdf.Raw(TestPdf::Entry(pdf.OffsetOf(i), 0, 'n'));
    pdf.Raw(TestPdf::Entry(oldFour, 0, 'n') + "trailer\n<< /Size 6 /Root 1 0 R /XRefStm " +
            std::to_string(stm) + (damagedNewerTable ? "" : " /Prev 999999") + " >>\n");
    size_t newest = older;
    if (damagedNewerTable) {
      newest = pdf.Size();
      pdf.Raw("xref\n0 1\nxxxxxxxxxx 00000 n\r\ntrailer\n<< /Size 6 /Root 1 0 R /Prev " +
              std::to_string(older) + " >>\n");
    }
    pdf.StartXRef(newest);
    CPDF_Parser parser;
    ASSERT_EQ(OpenBytes(parser, pdf.Bytes()), CPDF_Parser::kSuccess);
    EXPECT_TRUE(parser.WasRebuilt());
    EXPECT_EQ(TextOf(parser, 4), "four");
  }
}

}  // namespace
