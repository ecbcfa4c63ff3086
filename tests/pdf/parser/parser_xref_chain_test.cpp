// `Prev` chains that mix classic tables, hybrid sections and cross-reference streams, as
// linearized files with incremental updates have them: the newest definition of every object
// wins, whatever kind of section holds it.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "pdf/objects/array_object.h"
#include "pdf/objects/dict_object.h"
#include "pdf/objects/document.h"
#include "pdf/objects/object_table.h"
#include "pdf/objects/scalar_objects.h"
#include "pdf/parser/parser.h"
#include "tests/pdf/parser/parser_test_pdf.h"

namespace {

const std::string kPages = "<< /Type /Pages /Kids [3 0 R] /Count 1 >>";

std::string Page(int width) {
  return "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + std::to_string(width) + " 200] >>";
}

// An object stream `num` holding `objects` in order.
void ObjStm(TestPdf& pdf, int num, const std::vector<std::pair<int, std::string>>& objects) {
  std::string header;
  std::string body;
  for (const auto& [objnum, text] : objects) {
    header += std::to_string(objnum) + " " + std::to_string(body.size()) + " ";
    body += text + " ";
  }
  pdf.Stream(num,
             "/Type /ObjStm /N " + std::to_string(objects.size()) + " /First " +
                 std::to_string(header.size()),
             header + body);
}

std::string N(size_t offset) { return std::to_string(offset); }

CQZ_ByteStr TextOf(CPDF_Parser& parser, uint32_t objnum, const char* key) {
  return TextAt(AsDict(parser.Document()->Table().ObjectAt(objnum)), key);
}

int PageWidth(CPDF_Parser& parser) {
  return ToInt(At(ArrayAt(parser.Document()->PageAt(0), "MediaBox"), 2));
}

// A form file whose first section is hybrid (its `XRefStm` lists the fields 6 and 7, stored in
// object stream 4), then an update with an empty classic table whose `XRefStm` redefines
// field 7, then (with `streamUpdate`) an update through a cross-reference stream.
std::string HybridUpdates(bool streamUpdate) {
  TestPdf pdf("1.5");
  pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [6 0 R 7 0 R] >> >>");
  pdf.Object(2, kPages);
  pdf.Object(3, Page(200));
  ObjStm(pdf, 4, {{6, "<< /T (six) >>"}, {7, "<< /T (seven) >>"}});
  const size_t stmA = pdf.Size();
  pdf.Stream(5, "/Type /XRef /Size 8 /W [1 4 2] /Index [5 3]",
             XRefRow(1, stmA, 0) + XRefRow(2, 4, 0) + XRefRow(2, 4, 1));
  const size_t a = pdf.Size();
  pdf.Raw("xref\n0 5\n" + TestPdf::Entry(0, 65535, 'f'));
  for (int i = 1; i <= 4; ++i) pdf.Raw(TestPdf::Entry(pdf.OffsetOf(i), 0, 'n'));
  pdf.Raw("trailer\n<< /Size 8 /Root 1 0 R /XRefStm " + N(stmA) + " >>\n");
  pdf.StartXRef(a);

  const size_t seven = pdf.Object(7, "<< /T (seven updated) >>");
  const size_t stmB = pdf.Size();
  pdf.Stream(8, "/Type /XRef /Size 9 /W [1 4 2] /Index [7 2]",
             XRefRow(1, seven, 0) + XRefRow(1, stmB, 0));
  const size_t b = pdf.Size();
  pdf.Raw("xref\n0 0\ntrailer\n<< /Size 9 /Root 1 0 R /Prev " + N(a) + " /XRefStm " + N(stmB) +
          " >>\n");
  pdf.StartXRef(b);
  if (!streamUpdate) return pdf.Bytes();

  const size_t info = pdf.Object(9, "<< /Title (update) >>");
  const size_t c = pdf.Size();
  pdf.Stream(10,
             "/Type /XRef /Size 11 /Root 1 0 R /Info 9 0 R /W [1 4 2] /Index [9 2] /Prev " + N(b),
             XRefRow(1, info, 0) + XRefRow(1, c, 0));
  pdf.StartXRef(c);
  return pdf.Bytes();
}

TEST(ParserXRefChain, HybridSectionsThenStreams) {
  for (const bool streamUpdate : {false, true}) {
    SCOPED_TRACE(streamUpdate ? "stream update" : "hybrid updates only");
    const std::string bytes = HybridUpdates(streamUpdate);
    CPDF_Parser parser;
    ASSERT_EQ(OpenBytes(parser, bytes), CPDF_Parser::kSuccess);
    EXPECT_FALSE(parser.WasRebuilt());
    EXPECT_EQ(parser.IsXRefStream(), streamUpdate);
    EXPECT_EQ(parser.EntryKind(6), kXRefKindCompressed);
    EXPECT_EQ(TextOf(parser, 6, "T"), "six");
    // The newer section's `XRefStm` wins over the older one's.
    EXPECT_EQ(parser.EntryKind(7), kXRefKindFile);
    EXPECT_EQ(TextOf(parser, 7, "T"), "seven updated");
    EXPECT_EQ(parser.EntryKind(4), kXRefKindObjStream);
    if (streamUpdate) {
      EXPECT_EQ(TextOf(parser, parser.InfoNumber(), "Title"), "update");
    }
  }
}

// A linearized file (a first-page cross-reference stream whose `Prev` names the main one, the
// page tree compressed) and one update through a classic table whose `Prev` names the
// first-page stream.
TEST(ParserXRefChain, ClassicUpdateOfAStreamFile) {
  TestPdf pdf("1.5");
  pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  ObjStm(pdf, 4, {{2, kPages}, {3, Page(200)}});
  const size_t main = pdf.Size();
  pdf.Stream(5, "/Type /XRef /Size 6 /W [1 4 2]",
             XRefRow(0, 0, 65535) + XRefRow(1, pdf.OffsetOf(1), 0) + XRefRow(2, 4, 0) +
                 XRefRow(2, 4, 1) + XRefRow(1, pdf.OffsetOf(4), 0) + XRefRow(1, main, 0));
  const size_t firstPage = pdf.Size();
  pdf.Stream(6, "/Type /XRef /Size 7 /Root 1 0 R /W [1 4 2] /Index [6 1] /Prev " + N(main),
             XRefRow(1, firstPage, 0));
  pdf.StartXRef(firstPage);
  const size_t catalog = pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R /Lang (en) >>");
  const size_t update = pdf.Size();
  pdf.Raw("xref\n0 2\n" + TestPdf::Entry(0, 65535, 'f') + TestPdf::Entry(catalog, 0, 'n') +
          "trailer\n<< /Size 7 /Root 1 0 R /Prev " + N(firstPage) + " >>\n");
  pdf.StartXRef(update);

  CPDF_Parser parser;
  ASSERT_EQ(OpenBytes(parser, pdf.Bytes()), CPDF_Parser::kSuccess);
  EXPECT_FALSE(parser.WasRebuilt());
  EXPECT_FALSE(parser.IsXRefStream());
  EXPECT_EQ(parser.EntryKind(2), kXRefKindCompressed);
  EXPECT_EQ(parser.Document()->PageCount(), 1);
  EXPECT_EQ(TextAt(parser.Document()->Catalog(), "Lang"), "en");
  EXPECT_EQ(parser.OlderTrailers().size(), 2u);
}

// A classic file and an update through a cross-reference stream whose `Prev` names the classic
// table, as an incremental save with a cross-reference stream writes it: the update's object
// stream replaces the page and adds an object, the rest stays with the table.
TEST(ParserXRefChain, StreamUpdateOfAClassicFile) {
  TestPdf pdf;
  pdf.Basic();
  const size_t table = pdf.Table();
  pdf.StartXRef(table);
  ObjStm(pdf, 4, {{3, Page(300)}, {5, "<< /Added true >>"}});
  const size_t update = pdf.Size();
  pdf.Stream(6, "/Type /XRef /Size 7 /Root 1 0 R /W [1 4 2] /Index [3 4] /Prev " + N(table),
             XRefRow(2, 4, 0) + XRefRow(1, pdf.OffsetOf(4), 0) + XRefRow(2, 4, 1) +
                 XRefRow(1, update, 0));
  pdf.StartXRef(update);

  CPDF_Parser parser;
  ASSERT_EQ(OpenBytes(parser, pdf.Bytes()), CPDF_Parser::kSuccess);
  EXPECT_FALSE(parser.WasRebuilt());
  EXPECT_TRUE(parser.IsXRefStream());
  EXPECT_EQ(parser.EntryKind(2), kXRefKindFile);
  EXPECT_EQ(parser.EntryKind(3), kXRefKindCompressed);
  EXPECT_EQ(PageWidth(parser), 300);
  EXPECT_EQ(parser.Document()->PageCount(), 1);
  EXPECT_EQ(BoolAtOr(AsDict(parser.Document()->Table().ObjectAt(5)), "Added", 0), 1);
  EXPECT_EQ(parser.OlderTrailers().size(), 1u);
}

// An update stores a new version of object stream 4. The newer stream's row for it wins over
// the older stream's, whether it comes before or after the rows naming it.
TEST(ParserXRefChain, NewerObjectStreamEntryWins) {
  for (const bool streamRowFirst : {false, true}) {
    SCOPED_TRACE(streamRowFirst ? "stream row first" : "stream row last");
    TestPdf pdf("1.5");
    pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    ObjStm(pdf, 4, {{2, kPages}, {3, Page(200)}});
    const size_t older = pdf.Size();
    pdf.Stream(5, "/Type /XRef /Size 6 /Root 1 0 R /W [1 4 2]",
               XRefRow(0, 0, 65535) + XRefRow(1, pdf.OffsetOf(1), 0) + XRefRow(2, 4, 0) +
                   XRefRow(2, 4, 1) + XRefRow(1, pdf.OffsetOf(4), 0) + XRefRow(1, older, 0));
    pdf.StartXRef(older);
    const size_t objStm = pdf.Size();
    ObjStm(pdf, 4, {{2, kPages}, {3, Page(300)}});
    const size_t newer = pdf.Size();
    const std::string pages = XRefRow(2, 4, 0) + XRefRow(2, 4, 1);
    const std::string stream = XRefRow(1, objStm, 0);
    pdf.Stream(6,
               "/Type /XRef /Size 7 /Root 1 0 R /W [1 4 2] /Index [" +
                   std::string(streamRowFirst ? "4 1 2 2" : "2 3") + " 6 1] /Prev " + N(older),
               (streamRowFirst ? stream + pages : pages + stream) + XRefRow(1, newer, 0));
    pdf.StartXRef(newer);

    CPDF_Parser parser;
    ASSERT_EQ(OpenBytes(parser, pdf.Bytes()), CPDF_Parser::kSuccess);
    EXPECT_FALSE(parser.WasRebuilt());
    EXPECT_EQ(parser.EntryKind(4), kXRefKindObjStream);
    EXPECT_EQ(parser.EntryOffset(4), static_cast<int64_t>(objStm));
    EXPECT_EQ(PageWidth(parser), 300);
  }
}

}  // namespace
