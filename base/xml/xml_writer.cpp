#include "base/xml/xml_writer.h"

#include <string>
#include <string_view>

#include "base/grow_buf.h"
#include "base/hex_digit.h"

namespace {

// Runs of characters written as they are go through the one UTF-8 encoder, which writes an
// unpaired surrogate as U+FFFD: the output stays valid UTF-8 whatever the tree holds.
class EscapedWriter {
 public:
  explicit EscapedWriter(CQZ_GrowBuf& out) : out_(out) {}
  // The last run reaches the buffer only here; both users get this by letting the writer go out of
  // scope on return.
  ~EscapedWriter() { Flush(); }
  EscapedWriter(const EscapedWriter&) = delete;
  EscapedWriter& operator=(const EscapedWriter&) = delete;

  void Plain(char16_t unit) { run_ += unit; }
  void Escape(const char* text) {
    // Earlier plain characters must go out first, or the escape would overtake them.
    Flush();
    out_.Append(text);
  }

 private:
  void Flush() {
    if (run_.empty()) return;
    // Converting a whole run keeps both halves of a surrogate pair together; unit by unit, each
    // half would become U+FFFD.
    out_.Append(CQZ_WideStr(run_.data(), static_cast<int>(run_.size())).ToUTF8());
    run_.clear();
  }

  CQZ_GrowBuf& out_;
  std::u16string run_;
};

void WriteAttributeValue(const CQZ_WideStr& value, CQZ_GrowBuf& out) {
  EscapedWriter writer(out);
  for (int i = 0; i < value.GetLength(); ++i) {
    const char16_t unit = value[i];
    // The value is written between double quotes, so this one would end it early; an apostrophe
    // can stay.
    if (unit == u'"') writer.Escape("&quot;");
    else if (unit == u'<') writer.Escape("&lt;");
    else if (unit == u'&') writer.Escape("&amp;");
    else writer.Plain(unit);
  }
}

void WriteText(const CQZ_WideStr& text, CQZ_GrowBuf& out) {
  EscapedWriter writer(out);
  const int last = text.GetLength() - 1;
  for (int i = 0; i <= last; ++i) {
    const char16_t unit = text[i];
    if (unit == u' ') {
      // Blanks at either end would be lost to a reader that trims texts.
      if (i == 0 || i == last) writer.Escape("&#x20;");
      else writer.Plain(unit);
    } else if (unit < 0x20) {
      const char control[] = {'&', '#', 'x', kQZ_UpperHexDigits[unit >> 4],
                              kQZ_UpperHexDigits[unit & 0xF], ';', '\0'};
      writer.Escape(control);
    } else if (unit == u'"') {
      writer.Escape("&quot;");
    } else if (unit == u'&') {
      writer.Escape("&amp;");
    } else if (unit == u'\'') {
      writer.Escape("&apos;");
    } else if (unit == u'<') {
      writer.Escape("&lt;");
    } else if (unit == u'>') {
      writer.Escape("&gt;");
    } else {
      writer.Plain(unit);
    }
  }
}

// A "]]>" inside the text would end the section: it is split between two sections there.
void WriteCData(const CQZ_WideStr& text, CQZ_GrowBuf& out) {
  const CQZ_ByteStr bytes = text.ToUTF8();
  const CQZ_ByteView rest = bytes.AsView();
  out.Append("<![CDATA[");
  int start = 0;
  for (int end = rest.Find("]]>"); end >= 0; end = rest.Find("]]>", start)) {
    out.Append(rest.Mid(start, end + 2 - start));
    out.Append("]]><![CDATA[");
    start = end + 2;
  }
  out.Append(rest.Mid(start));
  out.Append("]]>");
}

// A comment or an instruction as read. Its text cannot hold the terminator when it was parsed,
// but bytes dropped as invalid UTF-8 can join one ("-\x8E->"): a blank before the terminator's
// '>' keeps the markup from ending early, so that it reads back as it was written.
void WriteMarkup(const char* open, const CQZ_WideStr& text, std::string_view close,
                 CQZ_GrowBuf& out) {
  const CQZ_ByteStr bytes = text.ToUTF8();
  const CQZ_ByteView rest = bytes.AsView();
  const CQZ_ByteView terminator(close);
  out.Append(open);
  int start = 0;
  for (int end = rest.Find(terminator); end >= 0; end = rest.Find(terminator, start)) {
    const int beforeClose = end + terminator.GetLength() - 1;
    out.Append(rest.Mid(start, beforeClose - start));
    out.AppendByte(' ');
    start = beforeClose;
  }
  out.Append(rest.Mid(start));
  out.Append(terminator);
}

void WriteName(const CQZ_ByteStr& prefix, const CQZ_ByteStr& name, CQZ_GrowBuf& out) {
  if (!prefix.IsEmpty()) {
    out.Append(prefix);
    out.AppendByte(':');
  }
  out.Append(name);
}

// An attribute name read after a colon need not be one that can begin a name (":1", ":"),
// and the prefix it had is empty; written alone it would end the start tag. The colon is
// written again, so that it reads back as the same empty prefix and name.
void WriteAttributeName(const CQZ_ByteStr& prefix, const CQZ_ByteStr& name, CQZ_GrowBuf& out) {
  if (prefix.IsEmpty()) {
    const uint8_t first = name.IsEmpty() ? 0 : name.UData()[0];
    const bool startsName = (first >= 'A' && first <= 'Z') || (first >= 'a' && first <= 'z') ||
                            first == '_' || first >= 0x80;
    if (!startsName) out.AppendByte(':');
  }
  WriteName(prefix, name, out);
}

void WriteElement(const CXML_Elem& element, CQZ_GrowBuf& out) {
  out.AppendByte('<');
  WriteName(element.ElementPrefix(), element.ElementName(false), out);
  for (const CXML_Elem::Attribute& attribute : element.Attributes()) {
    out.AppendByte(' ');
    WriteAttributeName(attribute.prefix, attribute.name, out);
    out.Append("=\"");
    WriteAttributeValue(attribute.value, out);
    out.AppendByte('"');
  }
  if (element.Children().empty()) {
    out.Append("/>\r\n");
    return;
  }
  out.AppendByte('>');
  for (const CXML_Elem::Child& child : element.Children()) {
    if (child.element) {
      WriteElement(*child.element, out);
      continue;
    }
    switch (child.kind) {
      case CXML_TextKind::kText:
        WriteText(child.text, out);
        break;
      case CXML_TextKind::kCData:
        WriteCData(child.text, out);
        break;
      case CXML_TextKind::kComment:
        WriteMarkup("<!--", child.text, "-->", out);
        break;
      case CXML_TextKind::kInstruction:
        WriteMarkup("<?", child.text, "?>", out);
        break;
    }
  }
  out.Append("</");
  WriteName(element.ElementPrefix(), element.ElementName(false), out);
  out.Append(">\r\n");
}

}  // namespace

CQZ_ByteStr SerializeXml(const CXML_Elem& element) {
  CQZ_GrowBuf out;
  WriteElement(element, out);
  return out.ToByteStr();
}
