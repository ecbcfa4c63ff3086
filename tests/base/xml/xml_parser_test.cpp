/*
 * Feeds byte strings to ParseXml and checks the tree that comes back by comparing a one-line text
 * of it. Parse joins the two halves: it runs the parser and hands the root to TreeText, so a table
 * row needs just an input and the expected text. Further tests build UTF-16 and UTF-32 bytes with
 * Encoded, push inputs to the nesting and node limits, and step through the block reader
 * CXML_DataBufAcc directly. The tests share no state, so they can run in any order.
 */
#include "base/xml/xml_parser.h"

#include <gtest/gtest.h>

#include <string>

#include "base/xml/data_buf_acc.h"
#include "base/xml/xml_encoding.h"
#include "base/xml/xml_limits.h"
#include "tests/base/xml/xml_tree_text.h"

namespace {

// The length comes from size() and not from a terminator, so inputs with zero bytes, as UTF-16 has
// them, reach the parser whole. A null root is passed on as it is, because TreeText turns it into
// "none".
std::string Parse(const std::string& input, bool keepSpaces = false) {
  const auto root =
      ParseXml(reinterpret_cast<const uint8_t*>(input.data()), input.size(), keepSpaces);
  return TreeText(root.get());
}

// The expected text uses the notation of TreeText. The name appears just in the failure message,
// so it should tell which rule the row pins down.
struct ParseCase {
  const char* name;
  std::string input;
  bool keepSpaces;
  std::string expected;
};

// When the third row drops element a, parsing goes on right after the name y: ="1">t becomes text
// of r, and </a> then closes r, since end tags are not matched by name. Among the references, an
// unknown name gives U+0000 instead of vanishing, while &#6z5; skips the z and reads 65, the code
// of A.
TEST(XmlParser, ForgivingRules) {
  // The literal "\xE2\x82" "A" is in two pieces because a hex escape takes in all hex digits that
  // follow it, and A is one.
  const ParseCase cases[] = {
      {"bom and xpacket before the root", "\xEF\xBB\xBF<?xpacket begin='x'?>\n<a/>", false, "a"},
      {"each colon starts the prefix anew", "<one:two:three/>", false, "two:three"},
      {"name without value before a second attribute drops the element",
       "<r><a x y=\"1\">t</a></r>", false, "r(\"=\"1\">t\")"},
      {"name without value before '>' is dropped alone", "<a x>t</a>", false, "a(\"t\")"},
      {"declaration inside an element is dropped, the text around it kept as one",
       "<a>x <!ELEMENT y> z</a>", false, "a(\"x  z\")"},
      {"numeric and named references", "<a>&#65;&#x41;&#X41;&bogus;&lt;&gt;&amp;&apos;&quot;</a>",
       false, "a(\"AA)\\u{0}<>&'\"\")"},
      {"non-digits in a reference are ignored", "<a>&#6z5;</a>", false, "a(\"A\")"},
      {"reference above U+FFFF becomes a surrogate pair", "<a>&#x1F600;</a>", false,
       "a(\"\\u{D83D}\\u{DE00}\")"},
      {"reference above U+10FFFF is dropped", "<a>x&#x110000;&#99999999999999999999;y</a>",
       false, "a(\"xy\")"},
      {"end tags are not matched by name", "<a><b></a>after</c>tail", false,
       "a(b \"after\")"},
      {"truncated input closes every element", "<a><b>text", false, "a(b(\"text\"))"},
      {"whitespace trimmed at both ends", "<a>\n  x y \t\r\n</a>", false, "a(\"x y\")"},
      {"keep-spaces keeps leading blanks; trailing kept", "<a> x <b/> y </a>", true,
       "a(\" x \" b \"y \")"},
      {"whitespace after a child always skipped", "<a><b/> y</a>", true, "a(b \"y\")"},
      {"root start tag malformed", "<a =>", false, "none"},
      {"first tag is an end tag", "</a><b/>", false, "none"},
      {"empty name", "< a/>", false, "none"},
      {"no tag at all", "just text", false, "none"},
      {"declaration before the root swallows up to -->", "<!DOCTYPE x><a/><!-- --><b/>", false,
       "b"},
      {"UTF-8 of two, three and four bytes", "<a>\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80</a>", false,
       "a(\"\\u{E9}\\u{20AC}\\u{D83D}\\u{DE00}\")"},
      {"a sequence decoding to 0 gives U+FFFD", "<a>\xC0\x80</a>", false, "a(\"\\u{FFFD}\")"},
      {"ASCII abandons a sequence; stray bytes ignored", "<a>\xE2\x82" "A\x80\xFE</a>", false,
       "a(\"A\")"},
      {"repeated attribute replaces in place", "<a x=\"1\" y='3' x=\"2\"/>", false,
       "a{x=2,y=3}"},
      {"attribute whose last prefix cannot begin a name is dropped", "<a x:1b:c='1' d='2'/>",
       false, "a{d=2}"},
      {"a repeated name without prefix replaces the first of that name, whatever its prefix",
       "<a p:x='1' x='2' p:x='3' q:x='4'/>", false, "a{p:x=3,q:x=4}"},
      {"unquoted value is empty and consumes nothing", "<a x= y=\"2\"/>", false, "a{x=,y=2}"},
      {"references in attribute values", "<a x=\"&quot;&#38;&lt;\"/>", false, "a{x=\"&<}"},
      {"empty element skips through '>'", "<a/junk>", false, "a"},
      {"end of input inside the start tag keeps the element", "<p:a q:x='1'  ", false,
       "p:a{q:x=1}"},
      {"only the first element is parsed", "<a/><b/>", false, "a"},
  };
  // EXPECT instead of ASSERT lets the remaining rows run after a mismatch.
  for (const ParseCase& c : cases) {
    EXPECT_EQ(Parse(c.input, c.keepSpaces), c.expected) << c.name;
  }
}

// Written back, a packet must keep its character data and its markup: a property's text is
// the texts and CDATA sections together.
TEST(XmlParser, CDataCommentsAndInstructionsAreChildren) {
  // These rows fix which blanks survive without keepSpaces. A run of blanks that touches an
  // element's tag is dropped, even with a comment or instruction on its other side, while blanks
  // between two comments or beside CDATA stay. So " final " after a comment keeps its first blank
  // and loses the last one, which stands before the end tag. A blank given as &#x20; escapes this
  // trimming, and the writer relies on that.
  const ParseCase cases[] = {
      {"text on both sides of a CDATA section", "<dc:creator>x<![CDATA[y]]>z</dc:creator>", false,
       "dc:creator(\"x\" <![CDATA[y]]> \"z\")"},
      {"blanks beside CDATA and comments are character data",
       "<n>Figures <![CDATA[<1> & <2>]]> are<!-- checked --> final </n>", false,
       "n(\"Figures \" <![CDATA[<1> & <2>]]> \" are\" <!-- checked --> \" final\")"},
      {"comment between two texts keeps both", "<a>one<!--c-->two</a>", false,
       "a(\"one\" <!--c--> \"two\")"},
      {"CDATA content is not markup", "<a><![CDATA[<b>&amp;</b>]]></a>", false,
       "a(<![CDATA[<b>&amp;</b>]]>)"},
      {"empty CDATA section", "<a><![CDATA[]]></a>", false, "a(<![CDATA[]]>)"},
      {"section that is not CDATA is dropped", "<a>x<![IGNORE[y]]>z</a>", false, "a(\"xz\")"},
      {"instruction inside an element", "<a>x<?pi y?> z</a>", false, "a(\"x\" <?pi y?> \" z\")"},
      {"markup between elements, formatting blanks dropped",
       "<a>\n <!-- c -->\n <b/>\n <?pi?>\n</a>", false, "a(<!-- c --> b <?pi?>)"},
      {"blanks between two comments are kept", "<a><!--1--> <!--2--></a>", false,
       "a(<!--1--> \" \" <!--2-->)"},
      {"comment terminator looked for after the second hyphen", "<a><!-->x--></a>", false,
       "a(<!-->x-->)"},
      {"unterminated comment runs to the end", "<a>x<!-- open", false, "a(\"x\" <!-- open-->)"},
      {"a blank written as a reference is kept at the end", "<a>x&#x20;</a>", false,
       "a(\"x \")"},
      {"comment and instruction before the root are not kept", "<!-- c --><?pi?><a/>", false,
       "a"},
      {"UTF-8 in CDATA and comments", "<a><![CDATA[\xC3\xA9]]><!--\xE2\x82\xAC--></a>", false,
       "a(<![CDATA[\\u{E9}]]> <!--\\u{20AC}-->)"},
  };
  for (const ParseCase& c : cases) {
    EXPECT_EQ(Parse(c.input, c.keepSpaces), c.expected) << c.name;
  }
}

// Encodes text as UTF-16 when unitSize is 2 and as UTF-32 when it is 4. The mark is put in front
// as an ordinary U+FEFF, so its bytes follow the chosen order by themselves: FE FF for big-endian
// UTF-16, FF FE for little-endian.
std::string Encoded(const std::u32string& text, int unitSize, bool bigEndian, bool mark) {
  std::u32string units = mark ? U"\uFEFF" + text : text;
  std::string bytes;
  const auto put = [&](char32_t unit, int size) {
    for (int i = 0; i < size; ++i) {
      // For a two-byte unit, big-endian order shifts by 8 and then 0, little-endian by 0 and then
      // 8, so U+00E9 becomes 00 E9 or E9 00.
      const int shift = 8 * (bigEndian ? size - 1 - i : i);
      bytes += static_cast<char>((unit >> shift) & 0xFF);
    }
  };
  for (const char32_t code : units) {
    if (unitSize == 2 && code > 0xFFFF) {
      // Codes above U+FFFF do not fit one 16-bit unit and are split in two. For U+1F600 the rest
      // is 0xF600: its upper bits give 0x3D and so D83D, its lower ten give 0x200 and so DE00.
      put(0xD800 + ((code - 0x10000) >> 10), 2);
      put(0xDC00 + ((code - 0x10000) & 0x3FF), 2);
    } else {
      put(code, unitSize);
    }
  }
  return bytes;
}

TEST(XmlParser, Utf16AndUtf32Input) {
  // The U+FEFF inside the xpacket instruction is part of the packet's text and is there even in
  // the rows without a leading mark.
  const std::u32string packet =
      U"<?xpacket begin=\"\uFEFF\"?>\n<x:m a=\"\u00E9\"><b>\U0001F600 &amp;<![CDATA[c]]></b></x:m>";
  // One expected text serves all encodings, because the tree holds UTF-16 units whatever the input
  // was. That is why the character above U+FFFF shows as two escapes, for UTF-32 input as well.
  const std::string expected =
      "x:m{a=\\u{E9}}(b(\"\\u{D83D}\\u{DE00} &\" <![CDATA[c]]>))";
  struct Case {
    const char* name;
    int unitSize;
    bool bigEndian;
    bool mark;
    CXML_Encoding encoding;
  };
  const Case cases[] = {
      {"UTF-16BE with a byte order mark", 2, true, true, CXML_Encoding::kUtf16BE},
      {"UTF-16LE with a byte order mark", 2, false, true, CXML_Encoding::kUtf16LE},
      {"UTF-16BE without a mark", 2, true, false, CXML_Encoding::kUtf16BE},
      {"UTF-16LE without a mark", 2, false, false, CXML_Encoding::kUtf16LE},
      {"UTF-32BE with a byte order mark", 4, true, true, CXML_Encoding::kUtf32BE},
      {"UTF-32LE with a byte order mark", 4, false, true, CXML_Encoding::kUtf32LE},
      {"UTF-32BE without a mark", 4, true, false, CXML_Encoding::kUtf32BE},
      {"UTF-32LE without a mark", 4, false, false, CXML_Encoding::kUtf32LE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string bytes = Encoded(packet, c.unitSize, c.bigEndian, c.mark);
    // Detection is checked apart from parsing, so a failure shows whether the encoding was
    // misjudged or the decoding went wrong.
    const CXML_EncodingInfo found =
        DetectXmlEncoding(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    EXPECT_EQ(found.encoding, c.encoding);
    EXPECT_EQ(found.byteOrderMark, c.mark);
    EXPECT_EQ(Parse(bytes), expected);
  }
  // Blanks before the mark, as a stream may have them.
  const std::string blanks = "\n " + Encoded(packet, 2, false, true);
  EXPECT_EQ(Parse(blanks), expected);
  EXPECT_EQ(Parse("\xEF\xBB\xBF<a>\xC3\xA9</a>"), "a(\"\\u{E9}\")");
}

TEST(XmlParser, UnitsThatNameNoCharacterBecomeReplacements) {
  // The byte strings are built with an explicit length because they hold zero bytes, at which a
  // plain literal would be cut. When a row is edited its count has to follow: the first has nine
  // units of two bytes, hence 18. A raw code above U+10FFFF gives U+FFFD here, whereas a numeric
  // reference to such a code is dropped.
  const struct {
    const char* name;
    std::string bytes;
    std::string expected;
  } cases[] = {
      {"unpaired high surrogate in UTF-16BE",
       std::string("\0<\0a\0>\xD8\x00\0b\0<\0/\0a\0>", 18), "a(\"\\u{FFFD}b\")"},
      {"code above U+10FFFF in UTF-32LE",
       std::string("<\0\0\0a\0\0\0>\0\0\0\0\0\x11\0<\0\0\0/\0\0\0a\0\0\0>\0\0\0", 32),
       "a(\"\\u{FFFD}\")"},
      {"odd trailing byte dropped", std::string("\0<\0a\0/\0>\0", 9), "a"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Parse(c.bytes), c.expected) << c.name;
  }
}

// A limit passed answers no tree at all: a tree cut at the limit would be written back with
// everything below or after the cut gone.
TEST(XmlParser, LimitsFailTheWholeParse) {
  // The root is level 1 and depth - 1 nested a elements follow, so the innermost one lies at level
  // depth. The d elements before and after the chain show whether anything beside it was lost.
  const auto nested = [](int depth) {
    std::string text = "<r><d>before</d>";
    for (int i = 1; i < depth; ++i) text += "<a>";
    for (int i = 1; i < depth; ++i) text += "</a>";
    return text + "<d>after</d></r>";
  };
  // The string passed in is often a temporary that is gone once the call ends, yet atLimit is read
  // afterwards, so the tree must not point into its input.
  const auto root = [](const std::string& text) {
    return ParseXml(reinterpret_cast<const uint8_t*>(text.data()), text.size(), false);
  };
  const auto atLimit = root(nested(kMaxXmlNesting));
  ASSERT_NE(atLimit, nullptr);
  EXPECT_EQ(atLimit->CountNamed("", "d"), 2);
  EXPECT_EQ(root(nested(kMaxXmlNesting + 1)), nullptr);
  // Truncated input normally closes its open elements and still gives a tree. Here the nesting
  // limit has to win over that rule.
  std::string deep;
  for (int i = 0; i < 100000; ++i) deep += "<a>";
  EXPECT_EQ(root(deep), nullptr);

  // The root counts as one node, so count - 1 empty elements are added: elements(3) is
  // <r><e/><e/></r>.
  const auto elements = [](size_t count) {
    std::string text = "<r>";
    for (size_t i = 1; i < count; ++i) text += "<e/>";
    return text + "</r>";
  };
  EXPECT_NE(root(elements(kMaxXmlNodes)), nullptr);
  EXPECT_EQ(root(elements(kMaxXmlNodes + 1)), nullptr);
  // Attributes and texts count as nodes too.
  EXPECT_EQ(root("<r a='1'>" + elements(kMaxXmlNodes).substr(3)), nullptr);
}

// The reader hands out its whole input as a single block. Once that block is fetched, AtEnd and
// Tell already report the end of the data, while BlockStart still gives the offset where the block
// begins.
TEST(XmlDataBufAcc, OneBlockThenEnd) {
  const uint8_t data[] = {1, 2, 3};
  CXML_DataBufAcc reader(data, sizeof(data));
  EXPECT_FALSE(reader.AtEnd());
  ASSERT_TRUE(reader.NextBlock(true));
  EXPECT_EQ(reader.BlockData(), data);
  EXPECT_EQ(reader.BlockSize(), 3u);
  EXPECT_EQ(reader.BlockStart(), 0);
  EXPECT_TRUE(reader.AtEnd());
  EXPECT_EQ(reader.Tell(), 3);
  EXPECT_FALSE(reader.NextBlock(false));
  // At the end, the argument decides: false yields no block, true yields the block again.
  EXPECT_TRUE(reader.NextBlock(true));

  // The pointer is valid but the size is zero, so even true has no block to give.
  CXML_DataBufAcc empty(data, 0);
  EXPECT_FALSE(empty.NextBlock(true));
  EXPECT_TRUE(empty.AtEnd());
}

}  // namespace
