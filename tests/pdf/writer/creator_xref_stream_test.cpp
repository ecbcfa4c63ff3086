// WRITE_XREF_STREAM saves: object streams, the cross-reference stream and its entries, read
// back by the engine and by qpdf; incremental saves.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <zlib.h>

#include "base/grow_buf.h"
#include "pdf/objects/dict_object.h"
#include "pdf/objects/object_table.h"
#include "pdf/objects/scalar_objects.h"
#include "pdf/writer/xref_stream_entries.h"
#include "tests/base/scratch_folder.h"
#include "tests/pdf/writer/writer_test_support.h"

namespace {

// 1 catalog, 2 page tree, 3 page, 4 a number, 5 a string, 6.. `dicts` small dictionaries,
// all of them named by the catalog.
std::string ManyObjects(int dicts) {
  // `named` lists references 4 to 5 + `dicts`, so 250 dictionaries give 4 to 255 and 3 give 4 to
  // 8. A full save writes only what the trailer reaches, so an object missing here would drop out
  // of the saved file.
  std::string named;
  for (int i = 4; i < 6 + dicts; ++i) named += std::to_string(i) + " 0 R ";
  TestPdf pdf;
  pdf.Basic("/Extra [" + named + "]");
  pdf.Object(4, "42");
  pdf.Object(5, "(a string)");
  for (int i = 0; i < dicts; ++i) pdf.Object(6 + i, "<< /N " + std::to_string(i) + " >>");
  // The fixed /ID lets a test check that a save carries the first identifier string over.
  pdf.Finish("/Root 1 0 R /ID [<0A0B> <0A0B>]");
  return pdf.Bytes();
}

// What `qpdf --show-object=N` prints for `bytes`; empty without qpdf.
std::string QpdfObject(const std::string& bytes, uint32_t objnum) {
  // An empty result can also mean that qpdf is absent, so callers ask HaveQpdf() before comparing
  // the text.
  if (std::system("command -v qpdf > /dev/null 2>&1") != 0) return std::string();
  ScratchFolder folder;
  const std::string path = folder.Write("saved.pdf", bytes);
  // Standard error is discarded so that warnings from qpdf cannot mix with the printed object.
  const std::string command =
      "qpdf --show-object=" + std::to_string(objnum) + " '" + path + "' 2>/dev/null";
  std::string text;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[256];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof(buffer), pipe)) > 0) text.append(buffer, n);
    ::pclose(pipe);
  }
  return text;
}

// The shell's `command -v` exits with 0 only when it finds the program, and `std::system` passes
// that status on.
bool HaveQpdf() { return std::system("command -v qpdf > /dev/null 2>&1") == 0; }

TEST(CreatorXRefStream, ObjectStreamsAndTheCrossReferenceStreamReadBack) {
  const std::string source = ManyObjects(250);
  CPDF_Parser parser;
  ASSERT_EQ(OpenBytes(parser, source), CPDF_Parser::kSuccess);
  // Objects copied as stored are written as they were; loaded ones are serialised and placed.
  for (uint32_t objnum = 1; objnum <= 255; ++objnum) parser.Document()->Table().ObjectAt(objnum);
  const std::string saved = SaveToString(parser.Document(), CPDF_Creator::WRITE_XREF_STREAM);

  // The page tree, the string and 250 dictionaries are eligible: 200 members open a second
  // stream. Catalog, page and number stay top-level objects.
  EXPECT_EQ(CountOf(saved, "/Type /ObjStm"), 2);
  EXPECT_TRUE(Contains(saved, "1 0 obj\r\n<</Type/Catalog"));
  EXPECT_TRUE(Contains(saved, "3 0 obj\r\n<</Type/Page/"));
  EXPECT_TRUE(Contains(saved, "4 0 obj\r\n"));
  // The text also matches inside "12 0 obj" or "252 0 obj", so this rules out top-level copies of
  // those dictionaries as well as of the page tree.
  EXPECT_FALSE(Contains(saved, "2 0 obj"));
  EXPECT_FALSE(Contains(saved, "trailer"));
  // 255 source objects, two object streams, the cross-reference stream last.
  EXPECT_TRUE(Contains(saved, "258 0 obj\r\n<</Type /XRef/W[1 4 2]/Index[0 259]/Size 259"
                              "/Filter /FlateDecode/DecodeParms<</Columns 7/Predictor 12>>"));
  // Only the first identifier is compared in full; the second is new for each save, so the match
  // stops at its opening bracket.
  EXPECT_TRUE(Contains(saved, "/Root 1 0 R /ID[<0A0B><"));

  CPDF_Parser reread;
  ASSERT_EQ(OpenBytes(reread, saved), CPDF_Parser::kSuccess);
  EXPECT_TRUE(reread.IsXRefStream());
  CPDF_ObjTable& table = reread.Document()->Table();
  EXPECT_EQ(reread.Document()->PageCount(), 1);
  EXPECT_EQ(ToInt(table.ObjectAt(4)), 42);
  EXPECT_EQ(TextView(table.ObjectAt(5)), CQZ_ByteView("a string"));
  // Object 6 + i holds /N i, so 255 must give 249. Checking each one catches a member filed under
  // a wrong index, in either object stream.
  for (int i = 0; i < 250; ++i) {
    ASSERT_EQ(IntAt(AsDict(table.ObjectAt(6 + i)), "N"), i) << i;
  }
  EXPECT_TRUE(QpdfAccepts(saved));

  // Saved again with a classic table, the trailer keeps none of the stream's own entries, and
  // the object streams are gone.
  const std::string classic = SaveToString(reread.Document(), 0);
  // The keys are looked for from the last "trailer" on, since /Type and others rightly occur in
  // the objects before it.
  const std::string trailer = classic.substr(classic.rfind("trailer\r\n"));
  for (const char* key : {"/Type", "/DecodeParms", "/W", "/Index", "/Filter", "/Length", "/Prev"}) {
    EXPECT_FALSE(Contains(trailer, key)) << key;
  }
  EXPECT_FALSE(Contains(classic, "ObjStm"));
  EXPECT_TRUE(QpdfAccepts(classic));
}

TEST(CreatorXRefStream, EntriesUseFiveByteOffsetsFromFourGigabytes) {
  // 0xFFFFFFFF is the largest offset that four bytes hold; 5000000000 is 0x12A05F200 and needs a
  // fifth.
  EXPECT_EQ(PDF_XRefOffsetWidth(0xFFFFFFFF), 4);
  EXPECT_EQ(PDF_XRefOffsetWidth(5000000000), 5);
  CQZ_GrowBuf out;
  ASSERT_TRUE(PDF_EncodeXRefEntries({{1, 5000000000, 2}, {2, 9, 300}}, 5, out));
  // Each entry takes 1 + 5 + 2 = 8 bytes, high byte first: 5000000000 becomes 01 2A 05 F2 00 and
  // 300 becomes 01 2C. The explicit length 16 is needed because the expected bytes contain zeros,
  // which would end a plain C string.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(out.Data()), out.GetSize()),
            std::string("\x01\x01\x2A\x05\xF2\x00\x00\x02"
                        "\x02\x00\x00\x00\x00\x09\x01\x2C",
                        16));
}

TEST(CreatorIncremental, AppendKeepsTheSourceAndAddsASection) {
  const std::string source = ManyObjects(3);
  struct Case {
    const char* name;
    uint32_t flags;
  };
  const Case cases[] = {
      {"classic", CPDF_Creator::WRITE_APPEND},
      {"cross-reference stream", CPDF_Creator::WRITE_APPEND | CPDF_Creator::WRITE_XREF_STREAM},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CPDF_Parser parser;
    ASSERT_EQ(OpenBytes(parser, source), CPDF_Parser::kSuccess);
    CPDF_Doc* doc = parser.Document();
    // One change to an existing object and one new object, so the appended section has to both
    // replace an entry and add one.
    doc->Catalog()->PutText("Lang", "en");
    const uint32_t added = doc->Table().AddObject(CPDF_StringObj::New("added").release());
    const std::string saved = SaveToString(doc, c.flags);
    ASSERT_GT(saved.size(), source.size());
    EXPECT_EQ(saved.substr(0, source.size()), source);
    // The search starts after the source's bytes, so only a /Prev written by this save can match.
    // It must name the offset of the source's last cross-reference section.
    EXPECT_TRUE(Contains(saved.substr(source.size()),
                         "/Prev " + std::to_string(parser.LastXRefOffset())));
    CPDF_Parser reread;
    ASSERT_EQ(OpenBytes(reread, saved), CPDF_Parser::kSuccess);
    EXPECT_EQ(TextAt(reread.Document()->Catalog(), "Lang"), "en");
    // A parser that rebuilt the table by scanning could find the objects even with bad offsets;
    // this shows the appended section was usable as written.
    EXPECT_FALSE(reread.WasRebuilt());
    EXPECT_EQ(TextView(reread.Document()->Table().ObjectAt(added)), CQZ_ByteView("added"));
    // Object 8 was not touched, so it is found only by following /Prev back to the source's table.
    EXPECT_EQ(IntAt(AsDict(reread.Document()->Table().ObjectAt(8)), "N"), 2);
    EXPECT_TRUE(QpdfAccepts(saved));
    if (HaveQpdf()) {
      EXPECT_EQ(QpdfObject(saved, added), "(added)\n");
    }
  }

  // Only the new section.
  CPDF_Parser parser;
  ASSERT_EQ(OpenBytes(parser, source), CPDF_Parser::kSuccess);
  parser.Document()->Catalog()->PutText("Lang", "en");
  const std::string section = SaveToString(
      parser.Document(), CPDF_Creator::WRITE_APPEND | CPDF_Creator::WRITE_APPEND_ONLY);
  // The changed catalog comes first, with none of the source's bytes before it.
  EXPECT_EQ(section.substr(0, 9), "1 0 obj\r\n");
  // The section is readable only behind the source it extends, so the two are joined before
  // parsing.
  const std::string whole = source + section;
  CPDF_Parser reread;
  ASSERT_EQ(OpenBytes(reread, whole), CPDF_Parser::kSuccess);
  EXPECT_EQ(TextAt(reread.Document()->Catalog(), "Lang"), "en");
}

// 1 catalog, 2 page tree, 3 page, 4 a compressed cross-reference stream whose dictionary
// claims `size` objects and carries the stream's own keys beside the document's.
std::string XRefStreamSource(uint64_t size) {
  TestPdf pdf("1.5");
  pdf.Basic();
  const size_t xref = pdf.Size();
  // Entry 0 is free. The length 5 is given because the literal starts with a zero byte.
  std::string rows("\x00\x00\x00\x00\xff", 5);
  for (int num = 1; num <= 4; ++num) {
    // Object 4 is the cross-reference stream itself, not written yet, so its offset is the size
    // noted before.
    const size_t offset = num == 4 ? xref : pdf.OffsetOf(num);
    rows += '\x01';
    // Three offset bytes, high byte first, to match /W [1 3 1]: offset 500 is written as 00 01 F4.
    rows += static_cast<char>(offset >> 16);
    rows += static_cast<char>(offset >> 8);
    rows += static_cast<char>(offset);
    rows += '\x00';
  }
  // compressBound gives the worst case; compress then sets `packedSize` to the real length, and
  // the buffer is cut to it.
  uLongf packedSize = compressBound(rows.size());
  std::string packed(packedSize, '\0');
  compress(reinterpret_cast<Bytef*>(packed.data()), &packedSize,
           reinterpret_cast<const Bytef*>(rows.data()), rows.size());
  packed.resize(packedSize);
  // /Index [0 5] covers the five rows really present, whatever /Size claims; /DL 25 is their 5 x 5
  // decoded bytes.
  pdf.Stream(4, "/Type /XRef /Size " + std::to_string(size) +
                    " /Index [0 5] /W [1 3 1] /Root 1 0 R /Filter /FlateDecode "
                    "/DecodeParms << /Columns 5 >> /DL 25",
             packed);
  pdf.Raw("startxref\n" + std::to_string(xref) + "\n%%EOF\n");
  return pdf.Bytes();
}

TEST(CreatorXRefStream, ASourceStreamsDictionaryIsNoTrailer) {
  // 1 << 30 is 1073741824, the number looked for in the output's tail below.
  const std::string source = XRefStreamSource(uint64_t{1} << 30);
  CPDF_Parser parser;
  ASSERT_EQ(OpenBytes(parser, source), CPDF_Parser::kSuccess);
  for (const uint32_t flags : {0u, uint32_t{CPDF_Creator::WRITE_XREF_STREAM}}) {
    SCOPED_TRACE(flags ? "cross-reference stream" : "classic table");
    const std::string saved = SaveToString(parser.Document(), flags);
    // The section lists the four objects written, whatever the source claimed.
    EXPECT_LT(saved.size(), 1500u);
    const size_t trailer = saved.rfind(flags ? "/XRef" : "trailer");
    ASSERT_NE(trailer, std::string::npos);
    const std::string tail = saved.substr(trailer);
    // Both spellings are counted, with and without the space. A classic save must have none,
    // because nothing reachable refers to the source's stream.
    EXPECT_EQ(CountOf(saved, "/Type/XRef") + CountOf(saved, "/Type /XRef"), flags ? 1 : 0);
    // The writer's own stream has /Columns 7, so the value 5 could only come from the source's
    // dictionary.
    EXPECT_FALSE(Contains(tail, "/Columns 5"));
    EXPECT_FALSE(Contains(tail, "/DL"));
    EXPECT_FALSE(Contains(tail, "1073741824"));
    EXPECT_TRUE(QpdfAccepts(saved));
  }
}

}  // namespace
