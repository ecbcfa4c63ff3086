/*
 * Builds small PDF files in memory, opens them and checks the result code, what the parser reports
 * and whether it had to rebuild the cross-reference data. A TestPdf takes its objects first and is
 * closed by Finish, after which Bytes gives the complete file. Most damaged files are made by
 * changing one spot in such a good file, so the expected result can be traced to that change. The
 * last tests open from a path, close, and load again, once into a document kept from the first
 * load.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "pdf/objects/dict_object.h"
#include "pdf/objects/document.h"
#include "pdf/objects/scalar_objects.h"
#include "pdf/parser/parser.h"
#include "tests/pdf/parser/parser_test_pdf.h"

namespace {

std::string BasicFile(const std::string& version = "1.4") {
  TestPdf pdf(version);
  pdf.Basic().Finish();
  return pdf.Bytes();
}

TEST(ParserOpen, LoadsAClassicFile) {
  TestPdf pdf;
  pdf.Basic();
  pdf.Object(4, "<< /Title (Hello) >>");
  pdf.Finish("/Root 1 0 R /Info 4 0 R /ID [<0102> <0304>]");
  CPDF_Parser parser;
  ASSERT_EQ(OpenBytes(parser, pdf.Bytes()), CPDF_Parser::kSuccess);
  EXPECT_FALSE(parser.WasRebuilt());
  // The version is held as major * 10 + minor, so 1.4 reads as 14.
  EXPECT_EQ(parser.FileVersion(), 14);
  EXPECT_EQ(parser.RootNumber(), 1u);
  EXPECT_EQ(parser.InfoNumber(), 4u);
  EXPECT_EQ(parser.LastObjNum(), 4u);
  ASSERT_NE(parser.Document(), nullptr);
  EXPECT_EQ(parser.Document()->PageCount(), 1);
  EXPECT_EQ(TextAt(parser.Document()->Info(), "Title"), "Hello");
  // The index counts from 0, so 1 is the second string of /ID, <0304>.
  EXPECT_EQ(parser.Document()->FileId(1), "\x03\x04");
  EXPECT_EQ(parser.EntryKind(3), kXRefKindFile);
  EXPECT_EQ(parser.EntryKind(0), kXRefKindFree);
  // A number beyond the table answers the same as a free entry, so callers need no range check
  // first.
  EXPECT_EQ(parser.EntryKind(99), kXRefKindFree);
  // The file is not encrypted, so every permission bit is set and access counts as the owner's.
  EXPECT_EQ(parser.Permissions(true), 0xFFFFFFFFu);
  EXPECT_TRUE(parser.OwnerAccess());
  // The stored bytes of an object end where the next known object starts.
  EXPECT_EQ(BytesOf(parser.ObjectBytes(4)), "4 0 obj\n<< /Title (Hello) >>\nendobj\n");
  EXPECT_EQ(BytesOf(parser.ObjectBytes(0)), "");
}

TEST(ParserOpen, FormObjectsAreRecognisedFromTheirBytes) {
  TestPdf pdf;
  pdf.Basic();
  pdf.Stream(4, "/Type /XObject /Subtype /Form /BBox [0 0 1 1]", "q Q");
  // "/Form" appears here as the start of another name and again in the stream data, but not as the
  // subtype. A plain search of the bytes for it would give the wrong answer.
  pdf.Stream(5, "/Type /XObject /Subtype /Image /Note /FormType", "/Form");
  pdf.Finish();
  CPDF_Parser parser;
  ASSERT_EQ(OpenBytes(parser, pdf.Bytes()), CPDF_Parser::kSuccess);
  // Objects 0 and 99 do not exist, yet the call still succeeds and answers "not a form".
  const struct {
    uint32_t objnum;
    bool answer;
    bool isForm;
  } cases[] = {{4, true, true}, {5, true, false}, {1, true, false}, {0, true, false},
               {99, true, false}};
  for (const auto& c : cases) {
    // Starts as the opposite of the expected value, so a call that leaves it untouched fails the
    // check.
    bool isForm = !c.isForm;
    EXPECT_EQ(parser.IsFormObject(c.objnum, isForm), c.answer) << c.objnum;
    EXPECT_EQ(isForm, c.isForm) << c.objnum;
  }
}

TEST(ParserOpen, HeaderVersionAndJunkPrefix) {
  struct Case {
    std::string bytes;
    int result;
    int version;
  };
  const std::string basic = BasicFile();
  // The header may start at offset 1024 at the latest; one more byte of junk and the file is
  // refused. An unreadable version such as "a.b" does not stop the load and counts as 0.
  const Case cases[] = {
      {BasicFile("2.0"), CPDF_Parser::kSuccess, 20},
      {BasicFile("a.b"), CPDF_Parser::kSuccess, 0},
      // Offsets stay relative to the header, wherever it is.
      {std::string(1024, 'j') + basic, CPDF_Parser::kSuccess, 14},
      {std::string(1025, 'j') + basic, CPDF_Parser::kFormatError, 0},
      {"", CPDF_Parser::kFormatError, 0},
      {"%PDF-1.", CPDF_Parser::kFormatError, 0},
      {"\x89PNG\r\n\x1a\n not a pdf at all", CPDF_Parser::kFormatError, 0},
  };
  for (const Case& c : cases) {
    CPDF_Parser parser;
    EXPECT_EQ(OpenBytes(parser, c.bytes), c.result) << c.bytes.substr(0, 20);
    // Version and rebuild flag are compared only after a success, so the 0 in the failing rows is
    // never checked.
    if (c.result == CPDF_Parser::kSuccess) {
      EXPECT_EQ(parser.FileVersion(), c.version);
      EXPECT_FALSE(parser.WasRebuilt());
    }
  }
}

TEST(ParserOpen, DamagedCrossReferenceIsRebuilt) {
  const std::string basic = BasicFile();
  // Searches from the end, because the last "startxref" is the one that counts.
  const size_t startxref = basic.rfind("startxref");
  const std::string wrongOffset = basic.substr(0, startxref) + "startxref\n17\n%%EOF\n";
  const std::string noStartxref = basic.substr(0, startxref);
  std::string sizeZero = basic;
  // The 7 is the length of "/Size 4". The trailer comes after the table, so even the longer value
  // below moves neither the objects nor the table, and the stored offsets stay right; the size
  // alone causes the rebuild.
  sizeZero.replace(sizeZero.find("/Size 4"), 7, "/Size 0");
  std::string sizeHuge = basic;
  sizeHuge.replace(sizeHuge.find("/Size 4"), 7, "/Size 2000000");
  // The last 4096 bytes hold no "startxref".
  const std::string farStartxref = basic + std::string(5000, ' ');
  for (const std::string& bytes : {wrongOffset, noStartxref, sizeZero, sizeHuge, farStartxref}) {
    CPDF_Parser parser;
    ASSERT_EQ(OpenBytes(parser, bytes), CPDF_Parser::kSuccess);
    EXPECT_TRUE(parser.WasRebuilt());
    // A rebuilt table was read from no place in the file, so the offset is 0.
    EXPECT_EQ(parser.LastXRefOffset(), 0);
    EXPECT_EQ(parser.Document()->PageCount(), 1);
  }
}

TEST(ParserOpen, CatalogAndPagesDecide) {
  {
    // A direct Root dictionary is no catalog; the rebuilt trailer still has one: failure.
    TestPdf pdf;
    pdf.Basic().Finish("/Root << /Type /Catalog /Pages 2 0 R >>");
    CPDF_Parser parser;
    EXPECT_EQ(OpenBytes(parser, pdf.Bytes()), CPDF_Parser::kFormatError);
  }
  {
    TestPdf pdf;
    pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    // The catalog and the page tree can both be read, but a document without pages is refused.
    pdf.Object(2, "<< /Type /Pages /Kids [] /Count 0 >>");
    pdf.Finish();
    CPDF_Parser parser;
    EXPECT_EQ(OpenBytes(parser, pdf.Bytes()), CPDF_Parser::kFormatError);
  }
  {
    // The table points the catalog at the wrong place: the rebuild finds the real one.
    TestPdf pdf;
    pdf.Basic().Finish();
    std::string bytes = pdf.Bytes();
    const std::string entry = TestPdf::Entry(pdf.OffsetOf(1), 0, 'n');
    // Entries have a fixed width, so the swap moves nothing else. Entry 1 now leads to the object
    // numbered 3, and only that mismatch gives the damage away.
    bytes.replace(bytes.find(entry), entry.size(), TestPdf::Entry(pdf.OffsetOf(3), 0, 'n'));
    CPDF_Parser parser;
    ASSERT_EQ(OpenBytes(parser, bytes), CPDF_Parser::kSuccess);
    EXPECT_TRUE(parser.WasRebuilt());
    EXPECT_EQ(parser.Document()->PageCount(), 1);
  }
}

TEST(ParserOpen, LoadFromPathResults) {
  CPDF_Parser parser;
  EXPECT_EQ(parser.LoadFromPath(u"/nonexistent/file.pdf"), CPDF_Parser::kFileError);
  // A directory exists but cannot be read as a file, and gives the same error as a missing one.
  EXPECT_EQ(parser.LoadFromPath(u"/tmp"), CPDF_Parser::kFileError);
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / "orbl_parser_open_test.pdf";
  {
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    const std::string bytes = BasicFile();
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    // Closing writes out the buffered bytes; without it the load below could see a short file.
    std::fclose(file);
  }
  EXPECT_EQ(parser.LoadFromPath(path.u16string()), CPDF_Parser::kSuccess);
  ASSERT_NE(parser.Trailer(), nullptr);
  // Objects 0 to 3 make a size of 4, which shows that the trailer belongs to this file.
  EXPECT_EQ(IntAt(parser.Trailer(), "Size"), 4);
  // Re-opening closes the first load.
  EXPECT_EQ(parser.LoadFromPath(path.u16string()), CPDF_Parser::kSuccess);
  // Closing without keeping the document drops the trailer too, so pointers taken from either must
  // not be used afterwards.
  parser.Close(false);
  EXPECT_EQ(parser.Document(), nullptr);
  EXPECT_EQ(parser.Trailer(), nullptr);
  std::filesystem::remove(path);
}

TEST(ParserOpen, ReopenIntoAKeptDocument) {
  TestPdf pdf;
  pdf.Basic();
  pdf.Stream(4, "", "0123456789");
  pdf.Finish();
  CPDF_Parser parser;
  ASSERT_EQ(OpenBytes(parser, pdf.Bytes()), CPDF_Parser::kSuccess);
  CPDF_Doc* doc = parser.Document();
  // Loads the stream object before closing, so the kept document has already read from the first
  // file when it meets the second.
  ASSERT_NE(doc->Table().ObjectAt(4), nullptr);
  // Passing true keeps the document alive, so `doc` can be handed to the next Open.
  parser.Close(true);
  // The kept document is loaded again from the same bytes behind a prefix.
  const std::string moved = "% moved\n" + pdf.Bytes();
  // The prefix is 8 bytes long, so every object now lies 8 bytes further on. The stored offsets
  // still work only because they count from the header.
  ASSERT_EQ(parser.Open(new CQZ_MemoryRead(reinterpret_cast<const uint8_t*>(moved.data()),
                                           moved.size()),
                        doc, true),
            CPDF_Parser::kSuccess);
  // The parser must go on with the same document object and not create a second one.
  EXPECT_EQ(parser.Document(), doc);
  EXPECT_EQ(doc->PageCount(), 1);
}

}  // namespace
