// Full saves with a classic table: header, copied and serialised objects, table lines,
// trailer, identifiers, stepwise saving.
#include <gtest/gtest.h>

#include <string>

#include "pdf/objects/array_object.h"
#include "pdf/objects/dict_object.h"
#include "pdf/objects/object_table.h"
#include "pdf/objects/scalar_objects.h"
#include "pdf/objects/stream_object.h"
#include "base/memory_read.h"
#include "pdf/parser/filters/stream_reader.h"
#include "tests/pdf/writer/writer_test_support.h"

namespace {

// Saves documents in full, inspects the resulting bytes and often parses them again to compare
// object values. A test assembles a source file with TestPdf, opens it, may load or change objects
// through the object table, and saves. Whether an object was loaded matters throughout: an
// untouched one is as a rule copied with the line feeds of the source, while a loaded one is
// serialised anew with CR LF line ends. A counting stream near the end bounds how much input is
// read.
constexpr char kHeader[] = "%PDF-1.4\r\n%\xA1\xB3\xC5\xD7\r\n";

// The lines between "xref" and "trailer".
std::string TableOf(const std::string& saved) {
  // The search for the table runs backwards from the trailer, so the "xref" inside the later
  // "startxref" is not found. The 6 is the length of "xref" with its line end; the result starts
  // with the subsection line, such as "0 11".
  const size_t end = saved.rfind("trailer\r\n");
  const size_t start = saved.rfind("xref\r\n", end);
  return saved.substr(start + 6, end - start - 6);
}

std::string TrailerOf(const std::string& saved) {
  // The result runs from the opening << to the closing >>, both included. "trailer" with its line
  // end takes 9 characters and the closing brackets 2, which gives the 7 subtracted from the
  // length.
  const size_t start = saved.rfind("trailer\r\n<<");
  return saved.substr(start + 9, saved.find(">>\r\nstartxref", start) - start - 7);
}

TEST(CreatorFullSave, CopiesUnchangedObjectsAndWritesTheTable) {
  TestPdf pdf;
  pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R /Extra [5 0 R 6 0 R 9 0 R] >>");
  pdf.Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  pdf.Object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>");
  pdf.Object(4, "<< /Producer (old) >>");
  pdf.Object(5, "(kept as stored)");
  pdf.Object(6, "(deleted)");
  // Number 7 is skipped and nothing refers to 8, so the saved table has to show a free line for
  // both.
  pdf.Object(8, "(nothing refers to this)");
  pdf.Object(9, "(after a gap)");
  pdf.Finish("/Root 1 0 R /Info 4 0 R /Foo (bar) /ID [<0102> <0304>]");
  CPDF_Parser parser;
  ASSERT_EQ(OpenBytes(parser, pdf.Bytes()), CPDF_Parser::kSuccess);
  CPDF_ObjTable& table = parser.Document()->Table();
  table.DeleteObject(6);
  // Looking a deleted object up again must not bring its stored text back: the save below has to
  // write null for number 6.
  table.ObjectAt(6);
  const uint32_t added = table.AddObject(CPDF_StringObj::New("new").release());
  ASSERT_EQ(added, 10u);
  // Without this reference nothing would reach the new object, and it would be left out as number
  // 8 is.
  AsArray(Find(parser.Document()->Catalog(), "Extra"))->Push(CPDF_RefObj::New(&table, added));

  const std::string saved = SaveToString(parser.Document(), 0);
  EXPECT_EQ(saved.substr(0, sizeof(kHeader) - 1), kHeader);
  // Object 5 was never loaded: its stored bytes, header and endobj included, and a line end.
  EXPECT_TRUE(Contains(saved, "5 0 obj\n(kept as stored)\nendobj\r\n6 0 obj"));
  // A deleted object that is still referred to reads as null; one that nothing reaches is
  // not written.
  EXPECT_FALSE(Contains(saved, "(deleted)"));
  EXPECT_TRUE(Contains(saved, "6 0 obj\r\n null\r\nendobj\r\n"));
  EXPECT_FALSE(Contains(saved, "nothing refers"));
  EXPECT_TRUE(Contains(saved, "10 0 obj\r\n(new)\r\nendobj\r\n"));

  const std::string lines = TableOf(saved);
  // The subsection line "0 11" takes 6 bytes with its line end; then come 11 lines of 20 bytes for
  // the numbers 0 to 10, which makes 226.
  ASSERT_EQ(lines.size(), 6u + 11u * 20u);
  EXPECT_EQ(lines.substr(0, 26), "0 11\r\n0000000000 65535 f\r\n");
  for (const int freeNumber : {7, 8}) {
    EXPECT_EQ(lines.substr(6 + freeNumber * 20, 20), "0000000000 00000 f\r\n") << freeNumber;
  }
  const size_t offset10 = saved.find("10 0 obj\r\n");
  char line10[21];
  // Ten digits, a space, five digits, a space, the letter and CR LF make 20 characters; the 21st
  // place holds the terminating zero.
  std::snprintf(line10, sizeof(line10), "%010zu 00000 n\r\n", offset10);
  EXPECT_EQ(lines.substr(6 + 10 * 20, 20), line10);

  // Trailer: the source's own keys in order, no `ID` or `Size` from the source, the first
  // identifier kept and a fresh second one.
  const std::string trailer = TrailerOf(saved);
  // These 47 characters end at the opening bracket of ID. After them come 6 for the kept "<0102>",
  // 34 for the fresh identifier (32 hexadecimal digits in angle brackets) and 3 for "]>>", 90 in
  // total.
  EXPECT_EQ(trailer.substr(0, 47), "<</Root 1 0 R /Info 4 0 R /Foo(bar)/Size 11/ID[");
  EXPECT_EQ(trailer.substr(47, 6), "<0102>");
  EXPECT_EQ(trailer.size(), 47u + 6u + 34u + 3u);
  EXPECT_NE(trailer.substr(53, 34), "<0304>");

  CPDF_Parser reread;
  ASSERT_EQ(OpenBytes(reread, saved), CPDF_Parser::kSuccess);
  CPDF_ObjTable& readTable = reread.Document()->Table();
  EXPECT_EQ(TextView(readTable.ObjectAt(10)), CQZ_ByteView("new"));
  EXPECT_EQ(TextView(readTable.ObjectAt(5)), CQZ_ByteView("kept as stored"));
  EXPECT_EQ(TextView(readTable.ObjectAt(9)), CQZ_ByteView("after a gap"));
  // Number 6 is an object whose value is null, whereas number 8 is a free entry and gives no
  // object.
  EXPECT_EQ(KindOf(readTable.ObjectAt(6)), kPdfNull);
  EXPECT_EQ(readTable.ObjectAt(8), nullptr);
  EXPECT_EQ(reread.Document()->PageCount(), 1);
}

TEST(CreatorFullSave, GenerationsAndFreshIdentifierWithoutSourceId) {
  TestPdf pdf("1.7");
  pdf.Basic("/Extra 4 2 R");
  // Object 4 is stored with generation 2, which must come back both in its header and in its table
  // line.
  pdf.Object(4, "(second generation)", 2);
  pdf.Finish();
  CPDF_Parser parser;
  ASSERT_EQ(OpenBytes(parser, pdf.Bytes()), CPDF_Parser::kSuccess);
  const std::string saved = SaveToString(parser.Document(), 0);
  EXPECT_EQ(saved.substr(0, 9), "%PDF-1.7\r");
  EXPECT_TRUE(Contains(saved, "4 2 obj\r\n(second generation)\r\nendobj"));
  // The subsection line "0 5" is 5 bytes long here. Four lines of 20 lead to number 4, and 10 more
  // skip its offset digits, which leaves the generation and the letter.
  EXPECT_EQ(TableOf(saved).substr(5 + 4 * 20 + 10, 10), " 00002 n\r\n");
  // One fresh identifier written twice.
  const size_t id = saved.find("/ID[<");
  ASSERT_NE(id, std::string::npos);
  // Five characters lead past "/ID[<"; the second identifier starts 34 further on, after 32 digits
  // and "><".
  EXPECT_EQ(saved.substr(id + 5, 32), saved.substr(id + 5 + 34, 32));
}

TEST(CreatorFullSave, StepwiseSaveMatchesTheSingleCall) {
  std::string fillers;
  // The catalog has to refer to the fillers, otherwise the save would leave them out.
  for (int i = 4; i < 30; ++i) fillers += std::to_string(i) + " 0 R ";
  TestPdf pdf;
  pdf.Basic("/Extra [" + fillers + "]");
  for (int i = 4; i < 30; ++i) pdf.Object(i, "(filler " + std::to_string(i) + ")");
  // An identifier in the source fixes the first half of the saved ID, so the two results should
  // differ in the second half alone.
  pdf.Finish("/Root 1 0 R /ID [<AA> <AA>]");
  CPDF_Parser parser;
  ASSERT_EQ(OpenBytes(parser, pdf.Bytes()), CPDF_Parser::kSuccess);
  const std::string whole = SaveToString(parser.Document(), 0);
  AlwaysPause pause;
  const std::string stepped = SaveToString(parser.Document(), 0, &pause);
  // One pause per object written and per table line at least.
  EXPECT_GT(pause.count, 50);
  ASSERT_EQ(whole.size(), stepped.size());
  // Only the fresh second identifier differs.
  const size_t id = whole.find("/ID[<AA><");
  ASSERT_NE(id, std::string::npos);
  EXPECT_EQ(whole.substr(0, id), stepped.substr(0, id));
  // "/ID[<AA><" has 9 characters and the fresh identifier 32, so the comparison resumes at its
  // closing bracket.
  EXPECT_EQ(whole.substr(id + 41), stepped.substr(id + 41));
}

// Stored bytes are copied in blocks: an object larger than several blocks, ending part-way
// into one, comes out whole and unchanged.
TEST(CreatorFullSave, CopiesObjectsLargerThanACopyBlock) {
  std::string data(3 * kStreamCopyBlock + 123, '\0');
  // The letters a to w repeat with a period of 23, so a block that is lost, doubled or misplaced
  // breaks the pattern, as long as the block size is no multiple of 23.
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>('a' + i % 23);
  TestPdf pdf;
  pdf.Basic("/Extra [4 0 R 5 0 R]");
  const size_t start = pdf.Stream(4, "/Filter /DCTDecode", data);
  pdf.Object(5, "(after)");
  pdf.Finish();
  // The object's own bytes, to just after its "endobj".
  const std::string stored = pdf.Bytes().substr(start, pdf.OffsetOf(5) - 1 - start);
  CPDF_Parser parser;
  ASSERT_EQ(OpenBytes(parser, pdf.Bytes()), CPDF_Parser::kSuccess);
  const std::string saved = SaveToString(parser.Document(), 0);
  EXPECT_TRUE(Contains(saved, stored + "\r\n5 0 obj\n(after)\nendobj\r\n"));
}

// Object streams are read only while their members are written: once the last member is out,
// the stream leaves the document's table again, unless the program had loaded it itself.
TEST(CreatorFullSave, ObjectStreamsLeaveTheTableOnceCopied) {
  TestPdf pdf("1.5");
  pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R /Extra [4 0 R 5 0 R 6 0 R] >>");
  pdf.Object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>");
  // Members of the two streams alternate by number.
  const std::string pages = "<< /Type /Pages /Kids [3 0 R] /Count 1 >> ";
  // An object stream begins with pairs of object number and offset, the offsets counted from
  // `First`. The pages dictionary is 42 bytes long with its trailing space, so this text is "2 0 5
  // 42 ".
  const std::string first = "2 0 5 " + std::to_string(pages.size()) + " ";
  // "(four) " takes 7 bytes, so object 6 starts at offset 7.
  const std::string second = "4 0 6 7 ";
  pdf.Stream(10, "/Type /ObjStm /N 2 /First " + std::to_string(first.size()),
             first + pages + "(five)");
  pdf.Stream(11, "/Type /ObjStm /N 2 /First " + std::to_string(second.size()),
             second + "(four) (six)");
  // The offset must be taken before stream 12 is added, because the last row of that stream points
  // at the stream itself.
  const size_t xref = pdf.Size();
  // One row of 1 + 4 + 2 bytes for each number from 0 to 12. Type 0 is free, type 1 gives a file
  // offset, and type 2 gives an object stream and an index in it: number 5 is index 1, the second
  // member, of stream 10.
  pdf.Stream(12, "/Type /XRef /Size 13 /Root 1 0 R /W [1 4 2]",
             XRefRow(0, 0, 65535) + XRefRow(1, pdf.OffsetOf(1), 0) + XRefRow(2, 10, 0) +
                 XRefRow(1, pdf.OffsetOf(3), 0) + XRefRow(2, 11, 0) + XRefRow(2, 10, 1) +
                 XRefRow(2, 11, 1) + XRefRow(0, 0, 0) + XRefRow(0, 0, 0) + XRefRow(0, 0, 0) +
                 XRefRow(1, pdf.OffsetOf(10), 0) + XRefRow(1, pdf.OffsetOf(11), 0) +
                 XRefRow(1, xref, 0));
  pdf.StartXRef(xref);
  CPDF_Parser parser;
  ASSERT_EQ(OpenBytes(parser, pdf.Bytes()), CPDF_Parser::kSuccess);
  CPDF_ObjTable& table = parser.Document()->Table();
  // Stream 11 is loaded by the test itself, so the save must leave it in the table; stream 10 is
  // not, so it has to be gone afterwards.
  const CPDF_Obj* held = table.ObjectAt(11);
  ASSERT_NE(held, nullptr);

  const std::string saved = SaveToString(parser.Document(), 0);
  // HeldObject shows what the table has in memory. ObjectAt would load the stream again and hide
  // the difference.
  EXPECT_EQ(table.HeldObject(10), nullptr);
  EXPECT_EQ(table.HeldObject(11), held);
  // A member has no object header inside its stream, so the save adds one, here with a space in
  // place of the line end.
  EXPECT_TRUE(Contains(saved, "6 0 obj (six)\r\nendobj"));
  CPDF_Parser reread;
  ASSERT_EQ(OpenBytes(reread, saved), CPDF_Parser::kSuccess);
  EXPECT_EQ(reread.Document()->PageCount(), 1);
  const char* const texts[] = {"four", "five", "six"};
  for (uint32_t objnum = 4; objnum <= 6; ++objnum) {
    EXPECT_EQ(TextView(reread.Document()->Table().ObjectAt(objnum)),
              CQZ_ByteView(texts[objnum - 4]));
  }
}

TEST(CreatorFullSave, StreamsCompressedCopiedAndMetadataRules) {
  TestPdf pdf;
  pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R /Metadata 5 0 R >>");
  pdf.Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  pdf.Object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R >>");
  pdf.Stream(4, "/Filter /DCTDecode", "\xFF\xD8jpeg bytes\xFF\xD9");
  pdf.Stream(5, "/Type /Metadata /Subtype /XML", "<x:xmpmeta/>");
  pdf.Finish();
  CPDF_Parser parser;
  ASSERT_EQ(OpenBytes(parser, pdf.Bytes()), CPDF_Parser::kSuccess);
  CPDF_Doc* doc = parser.Document();
  CPDF_ObjTable& table = doc->Table();
  // Loaded, hence serialised: the filtered stream keeps its bytes and dictionary.
  ASSERT_NE(table.ObjectAt(4), nullptr);
  CPDF_Owned<CPDF_DictObj> dict = CPDF_DictObj::New();
  const std::string content = "BT /F1 12 Tf (Hello) Tj ET";
  auto stream = CPDF_StreamObj::NewInMemory(CQZ_UniqueBlock<uint8_t>(), 0, dict.release());
  ASSERT_TRUE(stream->ReplaceData(reinterpret_cast<const uint8_t*>(content.data()),
                                  content.size(), false));
  const uint32_t contentNum = table.AddObject(stream.release());
  doc->Catalog()->Put("Extra", CPDF_RefObj::New(&table, contentNum));

  std::string saved = SaveToString(doc, 0);
  // The Length of 14 is made up of two bytes, the ten characters of "jpeg bytes" and two more
  // bytes.
  EXPECT_TRUE(Contains(saved, "4 0 obj\r\n<</Length 14/Filter/DCTDecode>>stream\r\n"
                              "\xFF\xD8jpeg bytes\xFF\xD9\r\nendstream\r\nendobj\r\n"));
  // The unfiltered metadata of an unencrypted source whose metadata was not compressed stays
  // as it is.
  EXPECT_TRUE(Contains(saved, "<x:xmpmeta/>"));
  {
    CPDF_Parser reread;
    ASSERT_EQ(OpenBytes(reread, saved), CPDF_Parser::kSuccess);
    const CPDF_StreamObj* written = AsStream(reread.Document()->Table().ObjectAt(contentNum));
    ASSERT_NE(written, nullptr);
    // The new stream was added without a filter, so this one comes from the save, and the decoded
    // data must still equal the original text.
    EXPECT_EQ(TextViewAt(written->Dict(), "Filter"), CQZ_ByteView("FlateDecode"));
    EXPECT_NE(written->RawSize(), content.size());
    CPDF_StreamReader reader;
    ASSERT_TRUE(reader.ReadAll(written, false));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(reader.Data()), reader.Size()), content);
  }

  // Metadata that was compressed in the source is compressed again after a rewrite.
  doc->SetMetadataWasCompressed(true);
  // Loading makes the save serialise this stream; copied from the source, it would keep its
  // uncompressed bytes whatever the flag says.
  ASSERT_NE(table.ObjectAt(5), nullptr);
  saved = SaveToString(doc, 0);
  EXPECT_FALSE(Contains(saved, "<x:xmpmeta/>"));
  CPDF_Parser reread;
  ASSERT_EQ(OpenBytes(reread, saved), CPDF_Parser::kSuccess);
  const CPDF_StreamObj* metadata = AsStream(reread.Document()->Table().ObjectAt(5));
  ASSERT_NE(metadata, nullptr);
  EXPECT_EQ(TextViewAt(metadata->Dict(), "Filter"), CQZ_ByteView("FlateDecode"));
  CPDF_StreamReader reader;
  ASSERT_TRUE(reader.ReadAll(metadata, false));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(reader.Data()), reader.Size()),
            "<x:xmpmeta/>");
}

}  // namespace

namespace {

TEST(CreatorFullSave, AStreamsLengthIsTheLengthOfItsData) {
  struct Case {
    const char* name;
    std::string length;  // the value of `Length`, or of object 5 when `indirect`
    bool indirect;
  };
  // Values that are far too large, negative, one past the largest signed 64-bit integer (2^63) or
  // shorter than the data must lead to the same stream as the right value, 11.
  const Case cases[] = {
      {"10^18", "1000000000000000000", false},
      {"-10^18", "-1000000000000000000", false},
      {"2^63", "9223372036854775808", false},
      {"too short", "5", false},
      {"10^18 through a reference", "1000000000000000000", true},
      {"too short through a reference", "5", true},
      {"right", "11", false},
  };
  const std::string data = "4142434445>";
  for (const Case& c : cases) {
    for (const bool loaded : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (loaded ? ", loaded" : ", copied"));
      TestPdf pdf;
      pdf.Basic("/Extra 4 0 R");
      // The stream is spelled out as an ordinary object body so that the test controls Length
      // itself, either directly or through a reference to object 5.
      pdf.Object(4, "<< /Length " + (c.indirect ? std::string("5 0 R") : c.length) +
                        " /Filter /ASCIIHexDecode >>\nstream\n" + data + "\nendstream");
      if (c.indirect) pdf.Object(5, c.length);
      pdf.Finish();
      CPDF_Parser parser;
      ASSERT_EQ(OpenBytes(parser, pdf.Bytes()), CPDF_Parser::kSuccess);
      if (loaded) {
        ASSERT_NE(parser.Document()->Table().ObjectAt(4), nullptr);
      }
      const std::string saved = SaveToString(parser.Document(), 0);
      EXPECT_TRUE(QpdfAccepts(saved));
      CPDF_Parser reread;
      ASSERT_EQ(OpenBytes(reread, saved), CPDF_Parser::kSuccess);
      const CPDF_StreamObj* written = AsStream(reread.Document()->Table().ObjectAt(4));
      ASSERT_NE(written, nullptr);
      // Read back without repair: the stored Length holds exactly the data up to endstream.
      const int64_t length = Int64At(written->Dict(), "Length");
      // A line end before "endstream" may be counted as data. It is one or two bytes long, so a
      // length from 11 to 13 is accepted.
      EXPECT_GE(length, static_cast<int64_t>(data.size()));
      EXPECT_LE(length, static_cast<int64_t>(data.size()) + 2);
      EXPECT_EQ(static_cast<int64_t>(written->RawSize()), length);
      // The data keeps its hexadecimal filter through the save, so its characters can be searched
      // for as they are.
      const size_t at = saved.find(data);
      ASSERT_NE(at, std::string::npos);
      // From the end that Length gives up to the keyword there may be nothing but line ends; a
      // length that is too short would leave a data character here.
      const std::string after = saved.substr(at + static_cast<size_t>(length));
      EXPECT_EQ(after.substr(0, after.find("endstream")).find_first_not_of("\r\n"),
                std::string::npos);
    }
  }
}

}  // namespace

namespace {

// A memory stream that counts the bytes read through it.
class CountingRead final : public IQZ_FileRead {
 public:
  // The wrapped stream belongs to this object and goes with it in Dispose. The counter belongs to
  // the caller and must outlive the reader.
  CountingRead(const std::string& bytes, uint64_t* count)
      : inner_(new CQZ_MemoryRead(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size())),
        count_(count) {}
  void Dispose() override {
    // The inner stream has to go first, since its pointer is a member of the object deleted next.
    // With the destructor private, a caller can neither delete the reader directly nor place it on
    // the stack.
    inner_->Dispose();
    delete this;
  }
  bool AtEnd() const override { return inner_->AtEnd(); }
  int64_t Tell() const override { return inner_->Tell(); }
  size_t ReadNext(void* buffer, size_t count) override {
    // Counts what was delivered, which can be less than what was asked for at the end of the data.
    const size_t n = inner_->ReadNext(buffer, count);
    *count_ += n;
    return n;
  }
  int64_t Length() const override { return inner_->Length(); }
  bool LimitRange(int64_t offset, int64_t size) override { return inner_->LimitRange(offset, size); }
  void ResetRange() override { inner_->ResetRange(); }
  // Counts the requested size before the read and whatever its outcome, so a failed attempt uses
  // up the budget as well.
  bool ReadAt(void* buffer, int64_t offset, size_t count) override {
    *count_ += count;
    return inner_->ReadAt(buffer, offset, count);
  }

 private:
  ~CountingRead() override = default;
  CQZ_MemoryRead* inner_;
  uint64_t* count_;
};

TEST(CreatorFullSave, ARunOfZerosIsReadInLinearTime) {
  // This is 2 MiB. A zero byte is white space in PDF syntax, so outside stream data the run is
  // just a long gap between tokens.
  const std::string zeros(2 << 20, '\0');
  struct Case {
    const char* name;
    std::string four;     // the body of object 4
    std::string between;  // bytes between objects 4 and 5
  };
  const Case cases[] = {
      {"inside a dictionary", "<< /A 1 " + zeros + " /B 2 >>", ""},
      {"between two objects", "<< /A 1 >>", zeros},
      {"stream data", "<< /Length " + std::to_string(zeros.size()) + " >>\nstream\n" + zeros +
                          "\nendstream", ""},
      {"stream data past a wrong Length", "<< /Length 5 >>\nstream\n" + zeros + "\nendstream",
       ""},
      {"inside an array", "[ " + zeros + " ]", ""},
      {"before endobj", "<< /A 1 >>" + zeros, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestPdf pdf;
    pdf.Basic("/Extra [4 0 R 5 0 R]");
    pdf.Object(4, c.four);
    pdf.Raw(c.between);
    pdf.Object(5, "(five)");
    pdf.Finish();
    const std::string bytes = pdf.Bytes();
    // Declared before the parser and so destroyed after it, which keeps the counter valid for as
    // long as the parser can use the reader.
    uint64_t read = 0;
    CPDF_Parser parser;
    ASSERT_EQ(parser.Open(new CountingRead(bytes, &read), nullptr, true), CPDF_Parser::kSuccess);
    const std::string saved = SaveToString(parser.Document(), 0);
    EXPECT_TRUE(Contains(saved, "(five)"));
    // Every byte read a few times at most, not once per window of the run.
    EXPECT_LE(read, 8 * bytes.size());
    // Called just for the reading it causes, so the result is dropped. The counter is not reset:
    // the limit of 12 file sizes covers opening, saving and this call together.
    parser.ObjectBytes(4);
    EXPECT_LE(read, 12 * bytes.size());
  }
}

}  // namespace
