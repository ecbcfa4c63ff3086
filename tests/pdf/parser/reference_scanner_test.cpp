// The byte scan that finds an object's references and extent: the shapes it reads, the
// syntax it must see through, and the shapes it leaves to the parser.
#include "pdf/parser/reference_scanner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/memory_read.h"

namespace {

struct Scanned {
  bool accepted = false;
  std::vector<uint32_t> refs;
  CPDF_ReferenceScanner::Result result;
};

// Object 7 at offset 2 of `text`, after two bytes of white space.
Scanned ScanObject7(const std::string& text) {
  const std::string bytes = "\r\n" + text;
  CQZ_StreamPtr<IQZ_FileRead> file =
      NewMemoryRead(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  CPDF_ReferenceScanner scanner(file.get(), 0, static_cast<int64_t>(bytes.size()));
  Scanned scanned;
  scanned.accepted = scanner.Scan(0, 7, scanned.refs, scanned.result);
  return scanned;
}

TEST(ReferenceScanner, FindsEveryReferenceThroughTheSyntax) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<uint32_t> refs;
  };
  const Case cases[] = {
      {"dictionary", "7 0 obj\n<< /Pages 2 0 R /Kids [3 0 R 4 0 R] >>\nendobj", {2, 3, 4}},
      {"array with numbers before a reference", "7 0 obj [1 2 5 0 R 6] endobj", {5}},
      {"strings and names that look like references",
       "7 0 obj << /A (1 0 R \\) endobj) /B <31203020> /R 8 0 R /C (a(b)c) >> endobj", {8}},
      {"comments", "7 0 obj << % 1 0 R endobj\n /A 9 0 R >> endobj", {9}},
      {"nested dictionaries and no space", "7 0 obj<</A<</B[10 0 R]>>/C 11 0 R>>endobj", {10, 11}},
      {"no references", "7 0 obj << /Type /Font /Widths [500 278 333] >> endobj", {}},
      {"keywords and reals", "7 0 obj [true false null -1.5 +.5 12 0 R] endobj", {12}},
      {"values of every kind in a dictionary",
       "7 0 obj << /A 1 /B 2 0 R /C (s) /D <41> /E [3 0 R] /F << /G 4 0 R >> /H /N /I null "
       "/J -1.5 >> endobj",
       {2, 3, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Scanned scanned = ScanObject7(c.text);
    ASSERT_TRUE(scanned.accepted);
    EXPECT_EQ(scanned.refs, c.refs);
    EXPECT_EQ(scanned.result.start, 2);
    EXPECT_EQ(scanned.result.end, static_cast<int64_t>(2 + c.text.size()));
    EXPECT_FALSE(scanned.result.isStream);
  }
}

TEST(ReferenceScanner, StreamsGiveTheirLengthAndEndAfterTheData) {
  const std::string data = "endobj 1 0 R (";
  const std::string text = "7 0 obj << /Type /XRef /Length " + std::to_string(data.size()) +
                           " /Filter 3 0 R >>\nstream\r\n" + data + "\nendstream\nendobj";
  const std::string bytes = "\r\n" + text;
  CQZ_StreamPtr<IQZ_FileRead> file =
      NewMemoryRead(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  CPDF_ReferenceScanner scanner(file.get(), 0, static_cast<int64_t>(bytes.size()));
  std::vector<uint32_t> refs;
  CPDF_ReferenceScanner::Result result;
  ASSERT_TRUE(scanner.Scan(0, 7, refs, result));
  EXPECT_EQ(refs, std::vector<uint32_t>{3});
  EXPECT_TRUE(result.isStream);
  EXPECT_TRUE(result.isXRefStream);
  EXPECT_EQ(result.length, static_cast<int64_t>(data.size()));
  EXPECT_EQ(result.end, static_cast<int64_t>(bytes.find(data)));
  EXPECT_EQ(scanner.EndOfStream(result.end, result.length), static_cast<int64_t>(bytes.size()));
  // A length that does not end at "endstream" gives no end.
  EXPECT_EQ(scanner.EndOfStream(result.end, result.length - 1), -1);

  const Scanned indirect =
      ScanObject7("7 0 obj << /Length 12 0 R >>\nstream\nabc\nendstream\nendobj");
  ASSERT_TRUE(indirect.accepted);
  EXPECT_EQ(indirect.result.lengthRef, 12u);
  EXPECT_EQ(indirect.result.length, -1);
}

TEST(ReferenceScanner, LeavesOtherShapesToTheParser) {
  const char* const declined[] = {
      "8 0 obj << >> endobj",                      // another number
      "7 0 obj 42 endobj",                         // not a container
      "7 0 obj << /A 1 0 R >>",                    // no endobj
      "7 0 obj << /A 1 0 R >> junk endobj",        // more after the object
      "7 0 obj << /A 1 0 R >> 8 0 obj << >> endobj",
      "7 0 obj << /A 1 +0 R >> endobj",            // a reference the scan cannot read
      "7 0 obj << /A { } >> endobj",               // braces
      "7 0 obj << /A (open >> endobj",             // string to the end of the file
      "7 0 obj << /A <31-2> >> endobj",            // a hex string of other bytes
      "7 0 obj << /A foo >> endobj",               // a keyword that is no value
      "7 0 obj << /A 1 0 R (/B 2 0 R) >> endobj",  // a key that is no name
      "7 0 obj << /A 1 2 /B 3 >> endobj",          // a value of two numbers
      "7 0 obj << /A >> endobj",                   // a key without its value
      "7 0 obj [1 0 R >> endobj",                  // containers that do not match
      "7 0 obj << /Type /Page >>\nstream\nabc\nendstream\nendobj",  // stream without Length
  };
  for (const char* text : declined) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(ScanObject7(text).accepted);
  }
}

}  // namespace
