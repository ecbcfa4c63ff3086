// What a full save leaves of the source: only the current objects the trailer reaches, each
// copied as its own bytes, numbers as the file wrote them, a table that grows with what it
// holds. Each fixture is a shape that real producers write.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "pdf/objects/dict_object.h"
#include "pdf/objects/object_table.h"
#include "pdf/objects/scalar_objects.h"
#include "tests/pdf/writer/writer_test_support.h"

namespace {

std::string Saved(const std::string& source) {
  CPDF_Parser parser;
  EXPECT_EQ(OpenBytes(parser, source), CPDF_Parser::kSuccess);
  if (!parser.Document()) return std::string();
  return SaveToString(parser.Document(), 0);
}

// `pdf`'s objects under a classic table of the given subsections (first number, then each
// entry line), ending the file.
std::string WithTable(const TestPdf& pdf, const std::vector<std::pair<int, std::string>>& runs,
                      int size) {
  std::string bytes = pdf.Bytes();
  const size_t table = bytes.size();
  bytes += "xref\n";
  for (const auto& [first, lines] : runs) {
    bytes += std::to_string(first) + " " + std::to_string(lines.size() / 20) + "\n" + lines;
  }
  return bytes + "trailer\n<< /Size " + std::to_string(size) + " /Root 1 0 R >>\nstartxref\n" +
         std::to_string(table) + "\n%%EOF\n";
}

// An xref-stream file updated once: the update replaces the catalog, whose older definition
// lies right after the page, and its metadata by a new object number; the stale identity is
// left in the superseded catalog and in the unreachable metadata stream.
std::string UpdatedXRefStreamFile() {
  TestPdf pdf("1.5");
  pdf.Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  pdf.Object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>");
  pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R /Metadata 4 0 R /Stale (uuid:old-catalog) >>");
  pdf.Stream(4, "/Type /Metadata /Subtype /XML", "<orbl:cDocID>uuid:old-xmp</orbl:cDocID>");
  const size_t first = pdf.Size();
  pdf.Stream(5, "/Type /XRef /Size 6 /Root 1 0 R /W [1 4 2]",
             XRefRow(0, 0, 65535) + XRefRow(1, pdf.OffsetOf(1), 0) +
                 XRefRow(1, pdf.OffsetOf(2), 0) + XRefRow(1, pdf.OffsetOf(3), 0) +
                 XRefRow(1, pdf.OffsetOf(4), 0) + XRefRow(1, first, 0));
  pdf.StartXRef(first);
  pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R /Metadata 6 0 R >>");
  pdf.Stream(6, "/Type /Metadata /Subtype /XML", "<x:xmpmeta/>");
  const size_t second = pdf.Size();
  pdf.Stream(7, "/Type /XRef /Size 8 /Root 1 0 R /W [1 4 2] /Index [1 1 6 2] /Prev " +
                    std::to_string(first),
             XRefRow(1, pdf.OffsetOf(1), 0) + XRefRow(1, pdf.OffsetOf(6), 0) +
                 XRefRow(1, second, 0));
  pdf.StartXRef(second);
  return pdf.Bytes();
}

TEST(CreatorOutputShapes, OlderRevisionsLeaveNothingBehind) {
  const std::string saved = Saved(UpdatedXRefStreamFile());
  EXPECT_FALSE(Contains(saved, "uuid:old"));
  // The page's copy is the page alone, although the old catalog followed it in the source.
  EXPECT_TRUE(Contains(saved, "3 0 obj\n<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>"
                              "\nendobj\r\n"));
  EXPECT_EQ(CountOf(saved, "/Catalog"), 1);
  EXPECT_TRUE(Contains(saved, "<x:xmpmeta/>"));
  // Neither the metadata nothing refers to nor the cross-reference streams are written.
  EXPECT_FALSE(Contains(saved, "\n4 0 obj"));
  EXPECT_FALSE(Contains(saved, "/W [1 4 2]"));
  EXPECT_TRUE(QpdfAccepts(saved));
}

// A producer whose offsets point at the line end before each "N 0 obj".
TEST(CreatorOutputShapes, OffsetsOneByteEarlyStillGiveWholeLines) {
  TestPdf pdf;
  pdf.Basic("/Extra 4 0 R");
  pdf.Object(4, "(four)");
  std::string lines = TestPdf::Entry(0, 65535, 'f');
  for (int objnum = 1; objnum <= 4; ++objnum) {
    lines += TestPdf::Entry(pdf.OffsetOf(objnum) - 1, 0, 'n');
  }
  const std::string saved = Saved(WithTable(pdf, {{0, lines}}, 5));
  EXPECT_FALSE(Contains(saved, "endobj1"));
  EXPECT_FALSE(Contains(saved, "endobj2"));
  EXPECT_FALSE(Contains(saved, "endobj3"));
  EXPECT_FALSE(Contains(saved, "endobj4"));
  EXPECT_TRUE(Contains(saved, "endobj\r\n4 0 obj\n(four)\nendobj\r\n"));
  EXPECT_TRUE(QpdfAccepts(saved));
}

// A reference to a number that the source does not define reads as null; the output defines
// it as null, so that no reader meets a reference to a free entry and repairs the file.
TEST(CreatorOutputShapes, AReferenceToNothingIsDefinedAsNull) {
  TestPdf pdf;
  pdf.Basic("/Extra [4 0 R 5 0 R]");
  pdf.Object(5, "(five)");
  pdf.Finish();
  const std::string saved = Saved(pdf.Bytes());
  EXPECT_TRUE(Contains(saved, "4 0 obj\r\n null\r\nendobj\r\n"));
  EXPECT_TRUE(Contains(saved, "5 0 obj\n(five)\nendobj\r\n"));
  EXPECT_TRUE(QpdfAccepts(saved));
}

// One object with a number far above the others: the table lists what is there.
TEST(CreatorOutputShapes, ASparseNumberGivesASmallTable) {
  TestPdf pdf;
  pdf.Basic("/Extra 16000000 0 R");
  pdf.Object(16000000, "(far away)");
  std::string lines = TestPdf::Entry(0, 65535, 'f');
  for (int objnum = 1; objnum <= 3; ++objnum) lines += TestPdf::Entry(pdf.OffsetOf(objnum), 0, 'n');
  const std::string saved =
      Saved(WithTable(pdf, {{0, lines}, {16000000, TestPdf::Entry(pdf.OffsetOf(16000000), 0, 'n')}},
                      16000001));
  EXPECT_LT(saved.size(), 1024u);
  EXPECT_TRUE(Contains(saved, "xref\r\n0 4\r\n"));
  EXPECT_TRUE(Contains(saved, "\r\n16000000 1\r\n"));
  EXPECT_TRUE(Contains(saved, "/Size 16000001"));
  CPDF_Parser reread;
  ASSERT_EQ(OpenBytes(reread, saved), CPDF_Parser::kSuccess);
  EXPECT_EQ(TextView(reread.Document()->Table().ObjectAt(16000000)), CQZ_ByteView("far away"));
  EXPECT_TRUE(QpdfAccepts(saved));
}

// A rewritten page keeps every number the file wrote, to the last digit.
TEST(CreatorOutputShapes, ARewrittenPageKeepsItsNumbers) {
  TestPdf pdf;
  pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  pdf.Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  pdf.Object(3, "<< /Type /Page /Parent 2 0 R /Rotate 90 "
                "/MediaBox [0 0 595.200012207 419.5199890137] "
                "/CropBox [31.800000000000047 -0.5 563.4 419.52] >>");
  pdf.Finish();
  CPDF_Parser parser;
  ASSERT_EQ(OpenBytes(parser, pdf.Bytes()), CPDF_Parser::kSuccess);
  parser.Document()->PageAt(0)->PutName("Tabs", "S");
  const std::string saved = SaveToString(parser.Document(), 0);
  EXPECT_TRUE(Contains(saved, "/MediaBox[ 0 0 595.200012207 419.5199890137]"));
  EXPECT_TRUE(Contains(saved, "/CropBox[ 31.800000000000047 -0.5 563.4 419.52]"));
  EXPECT_TRUE(Contains(saved, "/Tabs/S"));
}

}  // namespace
