/*
 * Checks conversion of XML text between UTF-8 and the UTF-16 and UTF-32 forms in both byte orders,
 * along with detection of the encoding from the bytes. The first test makes a full round trip:
 * write from UTF-8, detect what was written, and convert back using the detected encoding. The
 * second repeats the trip on long input with a known encoding, and the third feeds the detector
 * short byte runs directly.
 */
#include "base/xml/xml_encoding.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The size is passed along because UTF-16 and UTF-32 output contains zero bytes.
std::string Bytes(const CQZ_GrowBuf& buffer) {
  return std::string(reinterpret_cast<const char*>(buffer.Data()), buffer.GetSize());
}

TEST(XmlEncoding, WrittenInTheEncodingItCameIn) {
  // "<a>é😀</a>": ASCII, a two-byte sequence and a four-byte one (a pair in UTF-16).
  const std::string utf8 = "<a>\xC3\xA9\xF0\x9F\x98\x80</a>";
  struct Case {
    const char* name;
    CXML_EncodingInfo target;
    std::string expected;
  };
  // The lengths are explicit because a literal would otherwise end at its first zero byte. The
  // text has 9 characters, so UTF-32 takes 36 bytes, or 40 with a mark. In UTF-16 the last of the
  // two non-ASCII characters, U+1F600, becomes the pair D83D DE00, which makes 10 units: 20 bytes,
  // or 22 with a mark.
  const Case cases[] = {
      {"UTF-8 never gets a mark", {CXML_Encoding::kUtf8, true}, utf8},
      {"UTF-16BE with a mark",
       {CXML_Encoding::kUtf16BE, true},
       std::string("\xFE\xFF\0<\0a\0>\0\xE9\xD8\x3D\xDE\x00\0<\0/\0a\0>", 22)},
      {"UTF-16LE without a mark",
       {CXML_Encoding::kUtf16LE, false},
       std::string("<\0a\0>\0\xE9\0\x3D\xD8\x00\xDE<\0/\0a\0>\0", 20)},
      {"UTF-32BE without a mark",
       {CXML_Encoding::kUtf32BE, false},
       std::string("\0\0\0<\0\0\0a\0\0\0>\0\0\0\xE9\0\x01\xF6\x00\0\0\0<\0\0\0/\0\0\0a\0\0\0>",
                   36)},
      {"UTF-32LE with a mark",
       {CXML_Encoding::kUtf32LE, true},
       std::string(
           "\xFF\xFE\0\0<\0\0\0a\0\0\0>\0\0\0\xE9\0\0\0\x00\xF6\x01\0<\0\0\0/\0\0\0a\0\0\0>\0\0\0",
           40)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CQZ_GrowBuf written;
    ASSERT_TRUE(XmlFromUtf8(CQZ_ByteView(utf8), c.target, written));
    EXPECT_EQ(Bytes(written), c.expected);
    const CXML_EncodingInfo found = DetectXmlEncoding(written.Data(), written.GetSize());
    EXPECT_EQ(found.encoding, c.target.encoding);
    CQZ_GrowBuf back;
    ASSERT_TRUE(XmlToUtf8(written.Data(), written.GetSize(), found.encoding, back));
    // A mark survives the way back as the three-byte UTF-8 mark. The UTF-8 case asks for a mark
    // but gets none written, so none is expected here.
    const std::string mark = found.byteOrderMark ? "\xEF\xBB\xBF" : "";
    EXPECT_EQ(Bytes(back), mark + utf8);
  }
}

// Long texts are converted in pieces; a piece must never end inside a character.
TEST(XmlEncoding, LongTextsKeepEveryCharacter) {
  std::string utf8;
  // Mixes characters of one, two and four bytes into 333334 bytes of text, so that piece
  // boundaries have multi-byte characters to fall on.
  for (int i = 0; i < 100000; ++i) utf8 += (i % 3 == 0) ? "\xF0\x9F\x98\x80" : "x\xC3\xA9";
  for (const CXML_Encoding encoding : {CXML_Encoding::kUtf16BE, CXML_Encoding::kUtf16LE,
                                       CXML_Encoding::kUtf32BE, CXML_Encoding::kUtf32LE}) {
    CQZ_GrowBuf written;
    ASSERT_TRUE(XmlFromUtf8(CQZ_ByteView(utf8), {encoding, false}, written));
    CQZ_GrowBuf back;
    ASSERT_TRUE(XmlToUtf8(written.Data(), written.GetSize(), encoding, back));
    // Comparing inside EXPECT_TRUE keeps a failure from printing both long texts; the encoding's
    // number is shown instead.
    EXPECT_TRUE(Bytes(back) == utf8) << static_cast<int>(encoding);
  }
}

TEST(XmlEncoding, DetectedFromMarkOrZeroBytes) {
  struct Case {
    const char* name;
    std::string bytes;
    CXML_Encoding encoding;
    bool mark;
  };
  // Without a mark, the zero bytes around the first '<' decide: one means UTF-16, three mean
  // UTF-32, and the side they stand on gives the byte order. The UTF-32LE mark begins with the
  // UTF-16LE mark FF FE, so the longer one has to be ruled out first. With no '<' to go by, the
  // answer falls back to UTF-8.
  const Case cases[] = {
      {"plain UTF-8", "<a/>", CXML_Encoding::kUtf8, false},
      {"UTF-8 mark after blanks", " \n\xEF\xBB\xBF<a/>", CXML_Encoding::kUtf8, true},
      {"no '<' at all", std::string("\0x\0y", 4), CXML_Encoding::kUtf8, false},
      {"UTF-32LE mark is not taken for UTF-16LE", std::string("\xFF\xFE\0\0", 4),
       CXML_Encoding::kUtf32LE, true},
      {"zero bytes after '<'", std::string("\n\0<\0", 4), CXML_Encoding::kUtf16LE, false},
      {"zero bytes before '<'", std::string("\0<", 2), CXML_Encoding::kUtf16BE, false},
      {"three zero bytes before '<'", std::string("\0\0\0<", 4), CXML_Encoding::kUtf32BE, false},
      {"three zero bytes after '<'", std::string("<\0\0\0", 4), CXML_Encoding::kUtf32LE, false},
  };
  for (const Case& c : cases) {
    const CXML_EncodingInfo found =
        DetectXmlEncoding(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size());
    EXPECT_EQ(found.encoding, c.encoding) << c.name;
    EXPECT_EQ(found.byteOrderMark, c.mark) << c.name;
  }
}

}  // namespace
