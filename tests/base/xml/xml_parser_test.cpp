/*
 * Pins down how ParseXml treats well-formed and malformed input, and how the block reader
 * CXML_DataBufAcc hands out a memory buffer. Most parser checks are rows of a table: the input is
 * parsed, the tree is flattened by TreeText and the result is compared with a short expected
 * string. The parser is lenient, so many rows fix the exact tree that broken markup yields rather
 * than an error. Code that reads document metadata depends on these results, so a changed row
 * means changed behavior.
 */
#include "base/xml/xml_parser.h"

#include <gtest/gtest.h>

#include <string>

#include "base/xml/data_buf_acc.h"
#include "base/xml/xml_limits.h"
#include "tests/base/xml/xml_tree_text.h"

namespace {

// A null root comes back as "none", so rejected input can be compared in the same way as a tree.
std::string Parse(const std::string& input, bool keepSpaces = false) {
  const auto root =
      ParseXml(reinterpret_cast<const uint8_t*>(input.data()), input.size(), keepSpaces);
  return TreeText(root.get());
}

struct ParseCase {
  const char* name;
  std::string input;
  bool keepSpaces;
  std::string expected;
};

TEST(XmlParser, ForgivingRules) {
  // Some expectations need working out. In &#X41; the capital X does not select hexadecimal and is
  // skipped as a non-digit, leaving decimal 41, which is ")". An unknown name such as &bogus;
  // gives U+0000. For &#x1F600;, subtracting 0x10000 leaves 0xF600; its upper ten bits 0x3D give
  // D83D and its lower ten bits 0x200 give DE00. The overlong bytes C0 80 decode to 0, which is
  // replaced by U+FFFD, unlike the zero from an unknown reference.
  const ParseCase cases[] = {
      {"bom and xpacket before the root", "\xEF\xBB\xBF<?xpacket begin='x'?>\n<a/>", false, "a"},
      {"each colon starts the prefix anew", "<one:two:three/>", false, "two:three"},
      {"name without value before a second attribute drops the element",
       "<r><a x y=\"1\">t</a></r>", false, "r(\"=\"1\">t\")"},
      {"name without value before '>' is dropped alone", "<a x>t</a>", false, "a(\"t\")"},
      {"comment discards the text before it", "<a>one<!--c-->two</a>", false, "a(\"two\")"},
      {"CDATA leaves no text", "<a>x<![CDATA[y]]>z</a>", false, "a(\"z\")"},
      {"other declaration skipped through '>'", "<a>x<!ELEMENT y>z</a>", false, "a(\"z\")"},
      {"processing instruction keeps the text", "<a>x<?pi y?> z</a>", false, "a(\"xz\")"},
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
      {"unquoted value is empty and consumes nothing", "<a x= y=\"2\"/>", false, "a{x=,y=2}"},
      {"references in attribute values", "<a x=\"&quot;&#38;&lt;\"/>", false, "a{x=\"&<}"},
      {"empty element skips through '>'", "<a/junk>", false, "a"},
      {"end of input inside the start tag keeps the element", "<p:a q:x='1'  ", false,
       "p:a{q:x=1}"},
      {"only the first element is parsed", "<a/><b/>", false, "a"},
  };
  for (const ParseCase& c : cases) {
    // The case name is printed on failure, and EXPECT lets the remaining rows run.
    EXPECT_EQ(Parse(c.input, c.keepSpaces), c.expected) << c.name;
  }
}

TEST(XmlParser, DeepNestingStopsAtTheLimitAndKeepsTheTree) {
  std::string input;
  // None of the tags is closed, so nesting grows with every tag and must run into the limit, which
  // has to stay below 100000 for this test to mean anything.
  for (int i = 0; i < 100000; ++i) input += "<a>";
  const auto root =
      ParseXml(reinterpret_cast<const uint8_t*>(input.data()), input.size(), false);
  ASSERT_NE(root, nullptr);
  // Starts at 1 to count the root. The loop goes down without recursion, and child 0 is an element
  // at each level because the input holds no text.
  int depth = 1;
  for (const CXML_Elem* element = root.get(); element->ChildCount() > 0;
       element = element->ChildElementAt(0)) {
    ++depth;
  }
  EXPECT_EQ(depth, kMaxXmlNesting);
}

TEST(XmlDataBufAcc, OneBlockThenEnd) {
  const uint8_t data[] = {1, 2, 3};
  CXML_DataBufAcc reader(data, sizeof(data));
  EXPECT_FALSE(reader.AtEnd());
  ASSERT_TRUE(reader.NextBlock(true));
  // Compares addresses, not contents: the block is the caller's own buffer, which must therefore
  // outlive the reader.
  EXPECT_EQ(reader.BlockData(), data);
  EXPECT_EQ(reader.BlockSize(), 3u);
  EXPECT_EQ(reader.BlockStart(), 0);
  EXPECT_TRUE(reader.AtEnd());
  EXPECT_EQ(reader.Tell(), 3);
  // The whole buffer is one block, so after it there is no next one with false, while true
  // delivers the block again.
  EXPECT_FALSE(reader.NextBlock(false));
  EXPECT_TRUE(reader.NextBlock(true));

  CXML_DataBufAcc empty(data, 0);
  // A zero size yields no block even with true, although the pointer itself is valid.
  EXPECT_FALSE(empty.NextBlock(true));
  EXPECT_TRUE(empty.AtEnd());
}

}  // namespace
