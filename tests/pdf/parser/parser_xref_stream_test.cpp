#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "pdf/objects/dict_object.h"
#include "pdf/objects/document.h"
#include "pdf/objects/object_table.h"
#include "pdf/objects/scalar_objects.h"
#include "pdf/parser/parser.h"
#include "tests/pdf/parser/parser_test_pdf.h"

namespace {

const std::string kPages = "<< /Type /Pages /Kids [3 0 R] /Count 1 >>";
const std::string kPage = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>";

// A file whose catalog (1) is stored plainly and whose page tree (2, 3) sits in object
// stream 4, indexed by cross-reference stream 5.
struct XRefStreamFile {
  std::vector<std::pair<int, std::string>> compressed = {{2, kPages}, {3, kPage}};
  std::string objStmHeader;   // default: the pairs of `compressed`
  std::string objStmEntries;  // default: /Type /ObjStm /N and /First; FIRST = header size
  std::string xrefEntries = "/W [1 4 2]";
  std::string trailerExtra;

  std::string Build() const {
    TestPdf pdf("1.5");
    pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    std::string header;
    std::string body;
    for (const auto& [num, text] : compressed) {
      header += std::to_string(num) + " " + std::to_string(body.size()) + " ";
      body += text + " ";
    }
    if (!objStmHeader.empty()) header = objStmHeader;
    std::string entries = objStmEntries.empty()
                              ? "/Type /ObjStm /N " + std::to_string(compressed.size()) +
                                    " /First FIRST"
                              : objStmEntries;
    if (const size_t at = entries.find("FIRST"); at != std::string::npos) {
      entries.replace(at, 5, std::to_string(header.size()));
    }
    pdf.Stream(4, entries, header + body);
    const size_t xref = pdf.Size();
    std::string rows = XRefRow(0, 0, 65535) + XRefRow(1, pdf.OffsetOf(1), 0);
    for (int num = 2; num <= 3; ++num) {
      int index = -1;
      for (size_t i = 0; i < compressed.size(); ++i) {
        if (compressed[i].first == num) index = static_cast<int>(i);
      }
      rows += index < 0 ? XRefRow(0, 0, 0) : XRefRow(2, 4, index);
    }
    rows += XRefRow(1, pdf.OffsetOf(4), 0) + XRefRow(1, xref, 0);
    pdf.Stream(5, "/Type /XRef /Size 6 /Root 1 0 R " + xrefEntries + " " + trailerExtra, rows);
    pdf.StartXRef(xref);
    return pdf.Bytes();
  }
};

TEST(ParserXRefStream, LoadsObjectsFromObjectStreams) {
  const std::string bytes = XRefStreamFile().Build();
  CPDF_Parser parser;
  ASSERT_EQ(OpenBytes(parser, bytes), CPDF_Parser::kSuccess);
  EXPECT_FALSE(parser.WasRebuilt());
  EXPECT_TRUE(parser.IsXRefStream());
  EXPECT_EQ(parser.EntryKind(2), kXRefKindCompressed);
  EXPECT_EQ(parser.EntryKind(4), kXRefKindObjStream);
  EXPECT_EQ(parser.EntryKind(5), kXRefKindFile);
  EXPECT_EQ(parser.Document()->PageCount(), 1);
  EXPECT_EQ(TextAt(parser.Trailer(), "Type"), "XRef");
  // Stored bytes run to the next listed offset, the last object's to the end of the data.
  EXPECT_EQ(BytesOf(parser.ObjectBytes(2)), kPages + " ");
  EXPECT_EQ(BytesOf(parser.ObjectBytes(3)), kPage + " ");
}

TEST(ParserXRefStream, ObjectStreamTables) {
  struct Case {
    const char* name;
    XRefStreamFile file;
    int result;
  };
  XRefStreamFile twice;  // object 2 listed twice: the first listing is read
  twice.compressed = {{2, kPages}, {2, "(not the pages)"}, {3, kPage}};
  XRefStreamFile none;  // N 0: nothing in the stream is found
  none.objStmEntries = "/N 0 /First FIRST";
  XRefStreamFile noFirst;  // a missing First reads as 0: the table itself is parsed as objects
  noFirst.objStmEntries = "/N 2";
  XRefStreamFile hugeN;  // object 3 is not in the table: the scan stops at the end of the data
  hugeN.objStmHeader = "2 0 ";
  hugeN.objStmEntries = "/N 2000000000 /First FIRST";
  XRefStreamFile selfLength;  // the stream's Length names an object inside the stream
  selfLength.objStmEntries = "/Type /ObjStm /N 2 /First FIRST /Length 2 0 R";
  const Case cases[] = {
      {"listed twice", twice, CPDF_Parser::kSuccess},
      {"N 0", none, CPDF_Parser::kFormatError},
      {"no First", noFirst, CPDF_Parser::kFormatError},
      {"huge N", hugeN, CPDF_Parser::kSuccess},
      {"Length inside itself", selfLength, CPDF_Parser::kSuccess},
  };
  for (const Case& c : cases) {
    const std::string bytes = c.file.Build();
    CPDF_Parser parser;
    EXPECT_EQ(OpenBytes(parser, bytes), c.result) << c.name;
    if (c.result == CPDF_Parser::kSuccess) {
      EXPECT_EQ(parser.Document()->PageCount(), 1) << c.name;
    }
    if (c.file.objStmHeader == "2 0 ") {
      EXPECT_EQ(parser.Document()->PageAt(0), nullptr);
    }
  }
}

// Object 3 as the object stream's table places it: "Page", "Pages", or none.
TEST(ParserXRefStream, ObjectStreamTableListings) {
  const std::string page = std::to_string(kPages.size() + 1);
  const struct {
    const char* name;
    std::string header;
    const char* type;
  } cases[] = {
      // 2^32 + 3 is no object number, however it is cut.
      {"number past 32 bits", "4294967299 0 2 0 3 " + page + " ", "Page"},
      {"negative number", "-4294967293 0 2 0 3 " + page + " ", "Page"},
      // The first listing decides, even when the place it gives is unusable.
      {"first listing wins", "2 0 3 0 3 " + page + " ", "Pages"},
      {"first offset past the data", "2 0 3 999999 3 " + page + " ", nullptr},
      {"first offset negative", "2 0 3 -1 3 " + page + " ", nullptr},
      {"not listed", "2 0 4 " + page + " 5 0 ", nullptr},
      // The table's words read as the lexer reads them.
      {"comment between pairs", "2 0 % 3 0\n3 " + page + " ", "Page"},
      {"decimal number", "2 0 3.7 " + page + " ", "Page"},
      {"name reads as 0", "2 0 /Three " + page + " 3 " + page + " ", "Page"},
      {"delimiter reads as 0", "2 0 (3 " + page + " ", nullptr},
  };
  for (const auto& c : cases) {
    XRefStreamFile file;
    file.objStmHeader = c.header;
    file.objStmEntries = "/Type /ObjStm /N 3 /First FIRST";
    CPDF_Parser parser;
    ASSERT_EQ(OpenBytes(parser, file.Build()), CPDF_Parser::kSuccess) << c.name;
    const CPDF_DictObj* dict = AsDict(parser.Document()->Table().ObjectAt(3));
    if (c.type) {
      EXPECT_EQ(TextAt(dict, "Type"), c.type) << c.name;
    } else {
      EXPECT_EQ(dict, nullptr) << c.name;
    }
  }
}

TEST(ParserXRefStream, ObjectBytesOfDisorderedTable) {
  // Object 3 is listed first, at a larger offset than its successor: it gets no bytes; object
  // 2, listed last, runs to the end of the data.
  XRefStreamFile file;
  file.objStmHeader = "3 " + std::to_string(kPages.size() + 1) + " 2 0 ";
  const std::string bytes = file.Build();
  CPDF_Parser parser;
  ASSERT_EQ(OpenBytes(parser, bytes), CPDF_Parser::kSuccess);
  EXPECT_EQ(BytesOf(parser.ObjectBytes(3)), "");
  EXPECT_EQ(BytesOf(parser.ObjectBytes(2)), kPages + " " + kPage + " ");
}

TEST(ParserXRefStream, BrokenStreamsFail) {
  XRefStreamFile twoWidths;
  twoWidths.xrefEntries = "/W [1 2]";
  XRefStreamFile zeroWidths;
  zeroWidths.xrefEntries = "/W [0 0 0]";
  XRefStreamFile negativeWidth;
  negativeWidth.xrefEntries = "/W [1 -4 2]";
  XRefStreamFile selfPrev;
  selfPrev.trailerExtra = "/Prev XREF";
  for (XRefStreamFile* file : {&twoWidths, &zeroWidths, &negativeWidth, &selfPrev}) {
    std::string bytes = file->Build();
    if (const size_t at = bytes.find("XREF"); at != std::string::npos) {
      bytes.replace(at, 4, std::to_string(bytes.find("5 0 obj")));
    }
    CPDF_Parser parser;
    // The rebuild cannot see objects inside object streams: the page tree is lost.
    EXPECT_EQ(OpenBytes(parser, bytes), CPDF_Parser::kFormatError) << file->xrefEntries;
    EXPECT_TRUE(parser.WasRebuilt());
  }
}

TEST(ParserXRefStream, HybridFileTableWinsWhereItListsAnObject) {
  TestPdf pdf("1.5");
  pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  const std::string header = "2 0 3 " + std::to_string(kPages.size() + 1) + " ";
  pdf.Stream(4, "/Type /ObjStm /N 2 /First " + std::to_string(header.size()),
             header + kPages + " " + kPage);
  const size_t stm = pdf.Size();
  // The stream lists object 1 at a wrong place, and 2 and 3 in the object stream.
  const std::string rows = XRefRow(0, 0, 65535) + XRefRow(1, 12345, 0) + XRefRow(2, 4, 0) +
                           XRefRow(2, 4, 1) + XRefRow(1, pdf.OffsetOf(4), 0) +
                           XRefRow(1, stm, 0);
  pdf.Stream(5, "/Type /XRef /Size 6 /W [1 4 2]", rows);
  const size_t table = pdf.Size();
  pdf.Raw("xref\n0 5\n" + TestPdf::Entry(0, 65535, 'f') + TestPdf::Entry(pdf.OffsetOf(1), 0, 'n') +
          TestPdf::Entry(0, 0, 'f') + TestPdf::Entry(0, 0, 'f') +
          TestPdf::Entry(pdf.OffsetOf(4), 0, 'n') + "trailer\n<< /Size 6 /Root 1 0 R /XRefStm " +
          std::to_string(stm) + " >>\n");
  pdf.StartXRef(table);
  CPDF_Parser parser;
  ASSERT_EQ(OpenBytes(parser, pdf.Bytes()), CPDF_Parser::kSuccess);
  EXPECT_FALSE(parser.WasRebuilt());
  EXPECT_FALSE(parser.IsXRefStream());
  EXPECT_EQ(parser.EntryOffset(1), static_cast<int64_t>(pdf.OffsetOf(1)));
  EXPECT_EQ(parser.EntryKind(2), kXRefKindCompressed);
  EXPECT_EQ(parser.EntryKind(3), kXRefKindCompressed);
  EXPECT_EQ(parser.Document()->PageCount(), 1);
}


// An update that gives the number of the older cross-reference stream to a new object: the
// number is the new object (rule from qpdf's reuse-xref-stream.pdf). When the update does not
// list the number, or its entry leads to another object's header (a damaged entry, as in
// qpdf's hybrid-xref.pdf), the older stream keeps its number.
TEST(ParserXRefStream, UpdateReusesAnOlderStreamsNumber) {
  enum class Entry { kNewObject, kNotListed, kOtherHeader };
  const struct {
    const char* name;
    Entry entry;
    uint8_t kind;  // of object 4
  } cases[] = {
      {"reused", Entry::kNewObject, kPdfDict},
      {"not listed", Entry::kNotListed, kPdfStream},
      {"damaged entry", Entry::kOtherHeader, kPdfStream},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestPdf pdf("1.5");
    pdf.Basic();
    const size_t older = pdf.Size();
    pdf.Stream(4, "/Type /XRef /Size 5 /Root 1 0 R /W [1 4 2]",
               XRefRow(0, 0, 65535) + XRefRow(1, pdf.OffsetOf(1), 0) +
                   XRefRow(1, pdf.OffsetOf(2), 0) + XRefRow(1, pdf.OffsetOf(3), 0) +
                   XRefRow(1, older, 0));
    pdf.StartXRef(older);
    const size_t object = pdf.Object(4, "<< /Reused true >>");
    const size_t newer = pdf.Size();
    std::string index = "4 2";
    std::string rows;
    switch (c.entry) {
      case Entry::kNewObject: rows = XRefRow(1, object, 0); break;
      case Entry::kNotListed: index = "5 1"; break;
      case Entry::kOtherHeader: rows = XRefRow(1, pdf.OffsetOf(1), 0); break;
    }
    rows += XRefRow(1, newer, 0);
    pdf.Stream(5, "/Type /XRef /Size 6 /Root 1 0 R /W [1 4 2] /Index [" + index + "] /Prev " +
                      std::to_string(older),
               rows);
    pdf.StartXRef(newer);
    CPDF_Parser parser;
    ASSERT_EQ(OpenBytes(parser, pdf.Bytes()), CPDF_Parser::kSuccess);
    EXPECT_FALSE(parser.WasRebuilt());
    CPDF_ObjTable& table = parser.Document()->Table();
    const CPDF_Obj* four = table.ObjectAt(4);
    ASSERT_NE(four, nullptr);
    EXPECT_EQ(four->Kind(), c.kind);
    if (c.kind == kPdfDict) {
      EXPECT_EQ(BoolAtOr(AsDict(four), "Reused", 0), 1);
    }
    const CPDF_Obj* five = table.ObjectAt(5);
    ASSERT_NE(five, nullptr);
    EXPECT_EQ(five->Kind(), kPdfStream);
  }
}

}  // namespace
