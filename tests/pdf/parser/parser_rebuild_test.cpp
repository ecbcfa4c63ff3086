#include <gtest/gtest.h>

#include <string>

#include "pdf/objects/dict_object.h"
#include "pdf/objects/document.h"
#include "pdf/objects/scalar_objects.h"
#include "pdf/parser/parser.h"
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

}  // namespace
