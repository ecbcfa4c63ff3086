/*
 * Builds small PDFs with classic cross-reference tables by hand and checks which entries the
 * parser ends up with, or whether it gives the table up and rebuilds the entries from the file.
 * The objects are written first, then the table, the trailer and a startxref that points at the
 * table, because the entries hold offsets known only once the objects are in place. A rebuild can
 * still end in kSuccess, so WasRebuilt is what tells a table that was read from one that was
 * abandoned.
 */
#include <gtest/gtest.h>

#include <string>

#include "pdf/objects/array_object.h"
#include "pdf/objects/dict_object.h"
#include "pdf/objects/document.h"
#include "pdf/parser/parser.h"
#include "tests/pdf/parser/parser_test_pdf.h"

namespace {

TEST(ParserXRefTable, FirstSubsectionRenumberedFromObjectZero) {
  // "1 5" whose first entry is object 0's free entry lists objects 0..4.
  TestPdf pdf;
  pdf.Basic();
  pdf.Object(4, "(four)");
  const size_t xref = pdf.Size();
  // Taken literally, the five rows would be objects 1 to 5 and each offset would sit one number
  // too high, with object 4's in entry 5. Finding it in entry 4 without a rebuild shows the shift
  // down to 0.
  std::string table = "xref\n1 5\n" + TestPdf::Entry(0, 65535, 'f');
  for (int i = 1; i <= 4; ++i) table += TestPdf::Entry(pdf.OffsetOf(i), 0, 'n');
  pdf.Raw(table + "trailer\n<< /Size 5 /Root 1 0 R >>\n");
  pdf.StartXRef(xref);
  CPDF_Parser parser;
  ASSERT_EQ(OpenBytes(parser, pdf.Bytes()), CPDF_Parser::kSuccess);
  EXPECT_FALSE(parser.WasRebuilt());
  EXPECT_EQ(parser.EntryOffset(4), static_cast<int64_t>(pdf.OffsetOf(4)));
  EXPECT_EQ(parser.EntryKind(0), kXRefKindFree);
}

TEST(ParserXRefTable, IncrementalUpdateNewestSectionWins) {
  TestPdf pdf;
  pdf.Basic();
  pdf.Object(4, "(old four)");
  pdf.Object(5, "(five)");
  const size_t first = pdf.Table();
  pdf.StartXRef(first);
  // The update replaces object 3 with generation 1, deletes 5 and adds 6.
  const size_t page = pdf.Object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] >>", 1);
  const size_t six = pdf.Object(6, "(six)");
  const size_t second = pdf.Size();
  // "3 1" covers object 3 alone and "5 2" covers 5 and 6. Object 4 is in neither, so its entry has
  // to come from the older table through Prev, while the free entry for 5 must hide the older one
  // in use.
  pdf.Raw("xref\n3 1\n" + TestPdf::Entry(page, 1, 'n') + "5 2\n" + TestPdf::Entry(0, 1, 'f') +
          TestPdf::Entry(six, 0, 'n') + "trailer\n<< /Size 7 /Root 1 0 R /Prev " +
          std::to_string(first) + " >>\n");
  pdf.StartXRef(second);
  CPDF_Parser parser;
  ASSERT_EQ(OpenBytes(parser, pdf.Bytes()), CPDF_Parser::kSuccess);
  EXPECT_FALSE(parser.WasRebuilt());
  EXPECT_EQ(parser.EntryOffset(3), static_cast<int64_t>(page));
  EXPECT_EQ(parser.EntryGeneration(3), 1);
  EXPECT_TRUE(parser.HasGenerations());
  EXPECT_EQ(parser.EntryKind(4), kXRefKindFile);
  EXPECT_EQ(parser.EntryKind(5), kXRefKindFree);
  EXPECT_EQ(parser.EntryOffset(6), static_cast<int64_t>(six));
  EXPECT_EQ(parser.OlderTrailers().size(), 1u);
  EXPECT_EQ(IntAt(parser.Trailer(), "Size"), 7);
  // The page written with the update has 300 as its third MediaBox number, so the page that loads,
  // not just its entry, is the new one.
  EXPECT_EQ(ToInt(At(ArrayAt(parser.Document()->PageAt(0), "MediaBox"), 2)), 300);
}

// Two sections: the newest (at the end) names `prevOfNewest`, the older one `prevOfOlder`.
std::string TwoSections(const std::string& prevOfNewest, const std::string& prevOfOlder) {
  TestPdf pdf;
  pdf.Basic();
  const size_t older = pdf.Size();
  pdf.Raw("xref\n0 4\n" + TestPdf::Entry(0, 65535, 'f'));
  for (int i = 1; i <= 3; ++i) pdf.Raw(TestPdf::Entry(pdf.OffsetOf(i), 0, 'n'));
  pdf.Raw("trailer\n<< /Size 4 /Root 1 0 R /Prev " + prevOfOlder + " >>\n");
  const size_t newest = pdf.Size();
  pdf.Raw("xref\n0 1\n" + TestPdf::Entry(0, 65535, 'f') +
          "trailer\n<< /Size 4 /Root 1 0 R /Prev " + prevOfNewest + " >>\n");
  pdf.StartXRef(newest);
  std::string bytes = pdf.Bytes();
  // Callers cannot know the offsets before the file is built, so they pass the words OLDER and
  // NEWEST, which are swapped for digits here. Digits never contain either word, so the search for
  // the next one comes to an end.
  for (const auto& [name, offset] : {std::pair{"OLDER", older}, std::pair{"NEWEST", newest}}) {
    for (size_t at; (at = bytes.find(name)) != std::string::npos;) {
      bytes.replace(at, std::string(name).size(), std::to_string(offset));
    }
  }
  return bytes;
}

TEST(ParserXRefTable, PrevChains) {
  struct Case {
    const char* name;
    std::string bytes;
    bool rebuilt;
  };
  // The newest section lists only object 0. In the first case the page can therefore be reached
  // only by following Prev to the older section, whose own Prev of 0 ends the chain.
  const Case cases[] = {
      {"chain ends", TwoSections("OLDER", "0"), false},
      {"names its own section", TwoSections("NEWEST", "0"), true},
      // A loop through two sections stops as soon as a section comes round again.
      {"loops through two sections", TwoSections("OLDER", "NEWEST"), true},
      {"Prev that is not a number", TwoSections("(x)", "0"), true},
      {"Prev through a reference", TwoSections("1 0 R", "0"), true},
  };
  for (const Case& c : cases) {
    CPDF_Parser parser;
    ASSERT_EQ(OpenBytes(parser, c.bytes), CPDF_Parser::kSuccess) << c.name;
    EXPECT_EQ(parser.WasRebuilt(), c.rebuilt) << c.name;
    EXPECT_EQ(parser.Document()->PageCount(), 1) << c.name;
  }
}

TEST(ParserXRefTable, DamagedSubsectionsFallBackToTheRebuild) {
  TestPdf base;
  base.Basic();
  const std::string objects = base.Bytes();
  // An entry takes 20 bytes, so substr(0, 20) below is object 0's entry and substr(40) starts at
  // object 2's, which leaves room for a handmade entry 1 of the same length.
  std::string entries = TestPdf::Entry(0, 65535, 'f');
  for (int i = 1; i <= 3; ++i) entries += TestPdf::Entry(base.OffsetOf(i), 0, 'n');
  const std::string trailer = "trailer\n<< /Size 4 /Root 1 0 R >>\n";
  // The table is put directly after the objects, so their total size is also the offset that
  // startxref needs.
  auto file = [&](const std::string& table) {
    return objects + table + "startxref\n" + std::to_string(objects.size()) + "\n%%EOF\n";
  };
  const struct {
    const char* name;
    std::string bytes;
    int result = CPDF_Parser::kSuccess;
  } cases[] = {
      // Entries that would run far past the end of the file are never read.
      {"count past the end of the file", file("xref\n0 100000000\n" + entries + trailer)},
      {"count past the end, second subsection",
       file("xref\n0 4\n" + entries + "4 2000000\n" + trailer)},
      // A negative count would step back onto the same subsection forever.
      {"negative count", file("xref\n0 -1\n" + entries + trailer)},
      {"start above 1048575", file("xref\n1048576 1\n" + entries.substr(0, 20) + trailer)},
      {"in-use offset 0 that is not all digits",
       file("xref\n0 4\n" + entries.substr(0, 20) + "abcdefghij 00000 n\r\n" +
            entries.substr(40) + trailer)},
      // Nor does the rebuild find one.
      {"no trailer", file("xref\n0 4\n" + entries), CPDF_Parser::kFormatError},
      {"trailer that is no dictionary", file("xref\n0 4\n" + entries + "trailer\n[1 2]\n"),
       CPDF_Parser::kFormatError},
  };
  for (const auto& c : cases) {
    CPDF_Parser parser;
    EXPECT_EQ(OpenBytes(parser, c.bytes), c.result) << c.name;
    // Checked for the successes as well: opening such a file must not mean that its damaged table
    // was accepted.
    EXPECT_TRUE(parser.WasRebuilt()) << c.name;
  }
}

}  // namespace
