/*
 * Checks SerializeXml from two sides: trees built by hand are compared with the exact bytes
 * written, and parsed packets are written and parsed again to see that nothing changes. The second
 * kind ties the writer to the rules of ParseXml, since what the parser trims or drops has to be
 * written in a form that survives it. Serialized and TextWritten reduce the output to plain
 * strings for these comparisons.
 */
#include "base/xml/xml_writer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base/xml/xml_parser.h"
#include "tests/base/xml/xml_tree_text.h"

namespace {

std::string Serialized(const CXML_Elem& element) {
  return std::string(SerializeXml(element).AsView().AsStringView());
}

// Takes a pointer and a length so that text containing U+0000 can be passed. A single blank is
// written as 15 characters, of which substr(3, 6) leaves &#x20;.
std::string TextWritten(const char16_t* units, int length) {
  CXML_Elem element("", "t");
  element.AppendText(CQZ_WideView(units, length), false);
  const std::string out = Serialized(element);
  return out.substr(3, out.size() - 3 - 6);  // between "<t>" and "</t>\r\n"
}

// A line break follows an element's end or its "/>", but neither a start tag nor a text or CDATA
// child. The parser drops blanks after an element, so these breaks do not come back as character
// data.
TEST(XmlWriter, TagsAndLineBreaks) {
  CXML_Elem root("x", "xmpmeta");
  root.SetAttribute("xmlns:x", u"adobe:ns:meta/");
  auto rdf = std::make_unique<CXML_Elem>("rdf", "RDF");
  rdf->AppendElement(std::make_unique<CXML_Elem>("", "empty"));
  rdf->AppendText(u"<x>", true);
  // The move leaves rdf null, so its children have to be added before this line.
  root.AppendElement(std::move(rdf));
  EXPECT_EQ(Serialized(root),
            "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF><empty/>\r\n<![CDATA[<x>]]>"
            "</rdf:RDF>\r\n</x:xmpmeta>\r\n");
}

// The value is written between double quotes, so an apostrophe cannot end it. Unlike in element
// text, the apostrophe, '>' and line feed stay as they are.
TEST(XmlWriter, AttributeEscapingTouchesOnlyThreeCharacters) {
  CXML_Elem element("", "a");
  element.SetAttribute("v", u"\"<&>' \u00E9\n");
  EXPECT_EQ(Serialized(element), "<a v=\"&quot;&lt;&amp;>' \xC3\xA9\n\"/>\r\n");
}

TEST(XmlWriter, TextEscaping) {
  struct Case {
    const char* name;
    std::u16string text;
    std::string expected;
  };
  // Blanks at the ends of a text are written as references because the parser would trim plain
  // ones, while inner blanks need no such help. Literals are split before a letter like a, which
  // would otherwise be read as part of the hex escape.
  const Case cases[] = {
      {"blanks at either end only", u" a b ", "&#x20;a b&#x20;"},
      {"a single blank", u" ", "&#x20;"},
      {"control characters", std::u16string(u"\x01\n\x1F", 3), "&#x01;&#x0A;&#x1F;"},
      {"U+0000", std::u16string(1, u'\0'), "&#x00;"},
      {"markup characters", u"\"&'<>", "&quot;&amp;&apos;&lt;&gt;"},
      {"surrogate pair as one sequence", u"\U0001F600", "\xF0\x9F\x98\x80"},
      {"unpaired surrogates become U+FFFD", std::u16string(u"\xD800" u"a\xDC00", 3),
       "\xEF\xBF\xBD" "a\xEF\xBF\xBD"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TextWritten(c.text.data(), static_cast<int>(c.text.size())), c.expected) << c.name;
  }
}

TEST(XmlWriter, MarkupChildren) {
  CXML_Elem element("dc", "creator");
  element.AppendText(u"x ", false);
  // The terminator inside the content forces a split between "]]" and ">". The content a]]>b]]>
  // therefore becomes three sections holding a]], >b]] and >, which join to the same text when
  // read back.
  element.AppendText(u"a]]>b]]>", true);
  element.AppendChildText(CXML_TextKind::kComment, u" c ");
  element.AppendChildText(CXML_TextKind::kInstruction, u"pi d");
  element.AppendText(u" z", false);
  EXPECT_EQ(Serialized(element),
            "<dc:creator>x&#x20;<![CDATA[a]]]]><![CDATA[>b]]]]><![CDATA[>]]><!-- c --><?pi d?>"
            "&#x20;z</dc:creator>\r\n");
  const CQZ_ByteStr written = SerializeXml(element);
  const auto again = ParseXml(written.UData(), static_cast<size_t>(written.GetLength()), false);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->CharacterData(), u"x a]]>b]]> z");
}

// Invalid UTF-8 dropped from a comment can join its terminator: written back, the comment must
// not end there, and must read back as written.
TEST(XmlWriter, MarkupThatWouldEndEarlyIsBroken) {
  // The byte 8E is dropped on parsing, so the comment's text becomes " x --> y " and the
  // instruction's "p ?> q". The writer puts a blank before each '>', and a second round changes
  // nothing more.
  const std::string input = "<a><!-- x -\x8E-> y --><?p ?\x8E> q?></a>";
  const auto parsed = ParseXml(reinterpret_cast<const uint8_t*>(input.data()), input.size(), false);
  ASSERT_NE(parsed, nullptr);
  const std::string written = Serialized(*parsed);
  EXPECT_EQ(written, "<a><!-- x -- > y --><?p ? > q?></a>\r\n");
  const auto again =
      ParseXml(reinterpret_cast<const uint8_t*>(written.data()), written.size(), false);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(Serialized(*again), written);
}

// A name after a colon can be empty or begin with a byte that cannot begin one.
TEST(XmlWriter, AttributeNamesWithoutPrefixReadBack) {
  struct Case {
    const char* packet;
    const char* written;
  };
  // The colon is written back only where the name needs it: b and _c can stand alone, but an empty
  // name or one starting with a digit, hyphen or dot would not be read as an attribute without it.
  const Case cases[] = {
      {"<a :=\"v\" b=\"w\"/>", "<a :=\"v\" b=\"w\"/>\r\n"},
      {"<a :1b=\"v\"/>", "<a :1b=\"v\"/>\r\n"},
      {"<a :-b='v' :.c='w'/>", "<a :-b=\"v\" :.c=\"w\"/>\r\n"},
      {"<a :b='v' :_c='w'/>", "<a b=\"v\" _c=\"w\"/>\r\n"},
  };
  for (const Case& c : cases) {
    const std::string packet(c.packet);
    const auto first =
        ParseXml(reinterpret_cast<const uint8_t*>(packet.data()), packet.size(), false);
    ASSERT_NE(first, nullptr) << c.packet;
    const CQZ_ByteStr written = SerializeXml(*first);
    EXPECT_EQ(std::string(written.AsView().AsStringView()), c.written) << c.packet;
    const auto second =
        ParseXml(written.UData(), static_cast<size_t>(written.GetLength()), false);
    // No null check is needed for the second tree, since it would print as "none" and differ from
    // the first.
    EXPECT_EQ(TreeText(second.get()), TreeText(first.get())) << c.packet;
  }
}

TEST(XmlWriter, ParsedPacketReadsBackTheSame) {
  const std::string packet =
      "<x:xmpmeta xmlns:x='adobe:ns:meta/'>\n <rdf:RDF xmlns:rdf='urn:rdf'>\n"
      "  <rdf:Description rdf:about='' xmlns:orbl='http://ns.orbilink.org/orbl/1.0/'>\n"
      "   <orbl:cDocID> id &amp; \xC3\xA9 </orbl:cDocID>\n"
      "   <dc:creator>x<![CDATA[ <y> ]]> <!-- c --> z<?pi q?></dc:creator>\n  </rdf:Description>\n"
      " </rdf:RDF>\n</x:xmpmeta>";
  const auto first =
      ParseXml(reinterpret_cast<const uint8_t*>(packet.data()), packet.size(), false);
  ASSERT_NE(first, nullptr);
  const CQZ_ByteStr written = SerializeXml(*first);
  const auto second = ParseXml(written.UData(), static_cast<size_t>(written.GetLength()), false);
  EXPECT_EQ(TreeText(second.get()), TreeText(first.get()));
  // Two equal trees could still both be wrong, so this also checks the content: outer blanks
  // trimmed, the reference resolved and the two UTF-8 bytes joined into one character.
  EXPECT_NE(TreeText(first.get()).find("\"id & \\u{E9}\""), std::string::npos);
}

}  // namespace
