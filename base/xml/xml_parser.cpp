#include "base/xml/xml_parser.h"

#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/grow_buf.h"
#include "base/xml/buffer_read.h"
#include "base/xml/data_buf_acc.h"
#include "base/xml/xml_encoding.h"
#include "base/xml/xml_limits.h"

namespace {

bool IsSpace(uint8_t byte) { return byte <= 0x20 || byte >= 0xFE; }
bool IsTrimmedSpace(char byte) {
  return byte == ' ' || byte == '\t' || byte == '\r' || byte == '\n';
}
bool IsLetter(uint8_t byte) { return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z'); }
bool IsNameStart(uint8_t byte) {
  return IsLetter(byte) || byte == ':' || byte == '_' || (byte >= 0x80 && byte <= 0xFD);
}
bool IsNameChar(uint8_t byte) {
  return IsLetter(byte) || (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' ||
         byte == '_' || (byte >= 0x80 && byte <= 0xFD);
}
int DigitValue(uint8_t byte, int base) {
  if (byte >= '0' && byte <= '9') return byte - '0';
  if (base == 16 && byte >= 'a' && byte <= 'f') return byte - 'a' + 10;
  if (base == 16 && byte >= 'A' && byte <= 'F') return byte - 'A' + 10;
  return -1;
}

constexpr char32_t kMaxCodePoint = 0x10FFFF;

// Text being gathered: raw bytes are decoded as UTF-8 in runs. A run ends only at an ASCII
// byte ('&', '<', a quote), which abandons an open sequence anyway, so decoding runs apart
// gives the same characters as decoding the bytes in one go. Bytes not decoded yet are the
// end of the text, so trailing whitespace that came as bytes is the end of the run.
class PendingText {
 public:
  void AddByte(uint8_t byte) { run_ += static_cast<char>(byte); }
  void AddCodePoint(char32_t code) {
    Flush();
    if (code > kMaxCodePoint) return;
    if (code < 0x10000) {
      text_ += static_cast<char16_t>(code);
      return;
    }
    code -= 0x10000;
    text_ += static_cast<char16_t>(0xD800 | (code >> 10));
    text_ += static_cast<char16_t>(0xDC00 | (code & 0x3FF));
  }
  // With `trimTrailing`, whitespace written as such at the end goes; a blank written as a
  // reference (&#x20;) stays, as the writer relies on.
  CQZ_WideStr Take(bool trimTrailing = false) {
    if (trimTrailing) {
      while (!run_.empty() && IsTrimmedSpace(run_.back())) run_.pop_back();
    }
    Flush();
    CQZ_WideStr taken(text_.data(), static_cast<int>(text_.size()));
    text_.clear();
    return taken;
  }

 private:
  void Flush() {
    if (run_.empty()) return;
    text_ += CQZ_WideStr::FromUTF8(CQZ_ByteView(run_)).AsView().AsStringView();
    run_.clear();
  }

  std::string run_;
  // Gathered in a growing buffer: appending to a CQZ_WideStr unit by unit copies it each time.
  std::u16string text_;
};

// A start tag's attributes with SetAttribute's rule for a repeated name (a name without prefix
// matches the first attribute of that name, whatever its prefix), looked up by hash: a start
// tag may hold a great many attributes, and a scan per attribute would take quadratic time.
class AttributeList {
 public:
  void Set(const CQZ_ByteStr& prefix, const CQZ_ByteStr& name, const CQZ_WideStr& value) {
    const std::string plain(name.AsView().AsStringView());
    std::string qualified(prefix.AsView().AsStringView());
    qualified += ':';
    qualified += plain;
    const auto& index = prefix.IsEmpty() ? byName_ : byQualified_;
    const auto found = index.find(prefix.IsEmpty() ? plain : qualified);
    if (found != index.end()) {
      attributes_[found->second].value = value;
      return;
    }
    // emplace keeps the first attribute of a name.
    byName_.emplace(plain, attributes_.size());
    byQualified_.emplace(std::move(qualified), attributes_.size());
    attributes_.push_back({prefix, name, value});
  }
  std::vector<CXML_Elem::Attribute> Take() { return std::move(attributes_); }

 private:
  std::vector<CXML_Elem::Attribute> attributes_;
  std::unordered_map<std::string, size_t> byName_;
  std::unordered_map<std::string, size_t> byQualified_;
};

class CXML_Parser {
 public:
  CXML_Parser(IQZ_BufferRead& input, bool keepSpaces) : input_(input), keepSpaces_(keepSpaces) {
    if (input_.NextBlock(true)) TakeBlock();
  }

  // None also when the document passes a limit or memory runs out: a tree cut short would
  // pass for the whole document.
  std::unique_ptr<CXML_Elem> ParseRoot() {
    if (!FindStartTag()) return nullptr;
    std::unique_ptr<CXML_Elem> root = ParseElement(1);
    return failed_ ? nullptr : std::move(root);
  }

 private:
  // --- Reading bytes across blocks ---
  bool AtEnd() {
    if (failed_) return true;
    while (position_ >= blockSize_) {
      if (input_.AtEnd() || !input_.NextBlock(false)) return true;
      TakeBlock();
    }
    return false;
  }
  void TakeBlock() {
    block_ = input_.BlockData();
    blockSize_ = input_.BlockSize();
    position_ = 0;
  }
  // Callers check AtEnd first.
  uint8_t Peek() const { return block_[position_]; }
  uint8_t Next() { return block_[position_++]; }

  void SkipSpaces() {
    while (!AtEnd() && IsSpace(Peek())) ++position_;
  }
  // Consumes up to and including the first occurrence of `terminator` (at most 3 bytes), or
  // everything, and answers what came before it as text.
  CQZ_WideStr ReadThrough(std::string_view terminator) {
    std::string content;
    while (!AtEnd()) {
      content += static_cast<char>(Next());
      if (content.size() >= terminator.size() &&
          std::string_view(content).substr(content.size() - terminator.size()) == terminator) {
        content.resize(content.size() - terminator.size());
        break;
      }
    }
    return CQZ_WideStr::FromUTF8(CQZ_ByteView(content));
  }

  // Consumes up to and including the first occurrence of `terminator` (at most 3 bytes), or
  // everything.
  void SkipThrough(std::string_view terminator) {
    char window[3] = {};
    const size_t length = terminator.size();
    size_t seen = 0;
    while (!AtEnd()) {
      window[0] = window[1];
      window[1] = window[2];
      window[2] = static_cast<char>(Next());
      if (++seen >= length && std::string_view(window + 3 - length, length) == terminator) return;
    }
  }

  // Skips to the first start tag, past processing instructions and declarations; leaves
  // the position at its name. False at the end of the input and at an end tag.
  bool FindStartTag() {
    while (!AtEnd()) {
      if (Next() != '<') continue;
      if (AtEnd()) return false;
      const uint8_t byte = Peek();
      if (byte == '?') {
        ++position_;
        SkipThrough("?>");
      } else if (byte == '!') {
        ++position_;
        SkipThrough("-->");
      } else {
        return byte != '/';
      }
    }
    return false;
  }

  // Name characters, where each ':' makes the bytes gathered so far the prefix.
  void ReadName(CQZ_ByteStr& prefix, CQZ_ByteStr& name) {
    std::string gathered;
    while (!AtEnd()) {
      const uint8_t byte = Peek();
      if (byte == ':') {
        prefix = CQZ_ByteStr(CQZ_ByteView(gathered));
        gathered.clear();
      } else if (IsNameChar(byte)) {
        gathered += static_cast<char>(byte);
      } else {
        break;
      }
      ++position_;
    }
    name = CQZ_ByteStr(CQZ_ByteView(gathered));
  }

  // After '&': up to and including the next ';'.
  void ReadEntity(PendingText& text) {
    std::string reference;
    while (!AtEnd()) {
      const uint8_t byte = Next();
      if (byte == ';') break;
      reference += static_cast<char>(byte);
    }
    if (!reference.empty() && reference[0] == '#') {
      const bool hex = reference.size() > 1 && reference[1] == 'x';
      const int base = hex ? 16 : 10;
      char32_t code = 0;
      for (size_t i = hex ? 2 : 1; i < reference.size(); ++i) {
        const int digit = DigitValue(static_cast<uint8_t>(reference[i]), base);
        if (digit < 0) continue;
        // Saturates above the largest code point, which is then dropped.
        code = code > kMaxCodePoint ? code : code * static_cast<char32_t>(base) +
                                                 static_cast<char32_t>(digit);
      }
      text.AddCodePoint(code);
      return;
    }
    char32_t named = 0;  // an unknown name yields U+0000, not its text
    if (reference == "gt") named = '>';
    else if (reference == "lt") named = '<';
    else if (reference == "amp") named = '&';
    else if (reference == "apos") named = '\'';
    else if (reference == "quot") named = '"';
    text.AddCodePoint(named);
  }

  // A value must begin with a quote; otherwise it is empty and nothing is consumed.
  CQZ_WideStr ReadAttributeValue() {
    if (AtEnd()) return CQZ_WideStr();
    const uint8_t quote = Peek();
    if (quote != '"' && quote != '\'') return CQZ_WideStr();
    ++position_;
    PendingText value;
    while (!AtEnd()) {
      const uint8_t byte = Next();
      if (byte == quote) break;
      if (byte == '&') {
        ReadEntity(value);
      } else {
        value.AddByte(byte);
      }
    }
    return value.Take();
  }

  void ReadAttributes(AttributeList& attributes) {
    for (;;) {
      SkipSpaces();
      if (AtEnd() || !IsNameStart(Peek())) return;
      CQZ_ByteStr prefix;
      CQZ_ByteStr name;
      ReadName(prefix, name);
      SkipSpaces();
      // A name without '=' ends the list and is dropped.
      if (AtEnd() || Peek() != '=') return;
      ++position_;
      SkipSpaces();
      const CQZ_WideStr value = ReadAttributeValue();
      // Each colon starts the prefix anew, so a prefix can begin with a byte that cannot begin
      // a name ("a:1b:c"); written back, such an attribute would end its start tag. It is
      // dropped, as a malformed attribute.
      if (!prefix.IsEmpty() && !IsNameStart(prefix.UData()[0])) continue;
      if (!CountNode()) return;
      attributes.Set(prefix, name, value);
    }
  }

  // False, with the parse failed, once the document has more nodes than kMaxXmlNodes.
  bool CountNode() {
    if (++nodes_ <= kMaxXmlNodes) return true;
    Fail();
    return false;
  }
  void Fail() { failed_ = true; }

  void AppendChildText(CXML_Elem& element, CXML_TextKind kind, const CQZ_WideStr& text) {
    if (CountNode()) element.AppendChildText(kind, text);
  }

  // Whitespace is trimmed only where the text meets a tag (`atTag`): beside a CDATA section,
  // a comment or an instruction it belongs to the character data around them.
  void FinishText(PendingText& pending, CXML_Elem& element, bool atTag) {
    const CQZ_WideStr text = pending.Take(atTag && !keepSpaces_);
    if (!text.IsEmpty()) AppendChildText(element, CXML_TextKind::kText, text);
  }

  // Starts at the element's name; `depth` counts this element.
  std::unique_ptr<CXML_Elem> ParseElement(int depth) {
    CQZ_ByteStr prefix;
    CQZ_ByteStr name;
    ReadName(prefix, name);
    if (name.IsEmpty() || !CountNode()) return nullptr;
    std::unique_ptr<CXML_Elem> element(new CXML_Elem(prefix, name));
    if (!element) {
      Fail();
      return nullptr;
    }
    AttributeList attributes;
    ReadAttributes(attributes);
    element->TakeAttributes(attributes.Take());
    SkipSpaces();
    if (AtEnd()) return element;
    const uint8_t byte = Next();
    if (byte == '/') {
      SkipThrough(">");
      return element;
    }
    // Any other byte makes the start tag malformed: the element is discarded.
    if (byte != '>') return nullptr;
    ParseContent(*element, depth);
    return element;
  }

  void ParseContent(CXML_Elem& element, int depth) {
    if (!keepSpaces_) SkipSpaces();
    PendingText pending;
    while (!AtEnd()) {
      const uint8_t byte = Next();
      if (byte == '&') {
        ReadEntity(pending);
        continue;
      }
      if (byte != '<') {
        pending.AddByte(byte);
        continue;
      }
      if (AtEnd()) break;
      const uint8_t marker = Peek();
      if (marker == '?') {
        ++position_;
        FinishText(pending, element, false);
        AppendChildText(element, CXML_TextKind::kInstruction, ReadThrough("?>"));
      } else if (marker == '!') {
        ++position_;
        ReadMarkup(element, pending);
      } else if (marker == '/') {
        ++position_;
        CQZ_ByteStr endPrefix;
        CQZ_ByteStr endName;
        // End tags are not matched by name: any end tag closes this element.
        ReadName(endPrefix, endName);
        SkipThrough(">");
        break;
      } else {
        if (depth >= kMaxXmlNesting) {
          Fail();
          break;
        }
        std::unique_ptr<CXML_Elem> child = ParseElement(depth + 1);
        // A malformed child is dropped; the parent goes on after it, and so does its text.
        if (child) {
          FinishText(pending, element, true);
          element.AppendElement(std::move(child));
          SkipSpaces();
        }
      }
    }
    FinishText(pending, element, true);
  }

  // After "<!": a CDATA section, a comment, or a declaration, which has no place inside an
  // element and is dropped. The text before a section that becomes a child is finished there;
  // across a dropped one it goes on, as one text.
  void ReadMarkup(CXML_Elem& element, PendingText& pending) {
    if (AtEnd()) return;
    const uint8_t byte = Peek();
    if (byte == '[') {
      ++position_;
      const CQZ_WideStr section = ReadThrough("]]>");
      constexpr std::u16string_view kCData = u"CDATA[";
      if (section.AsView().AsStringView().starts_with(kCData)) {
        FinishText(pending, element, false);
        AppendChildText(element, CXML_TextKind::kCData,
                        section.Mid(static_cast<int>(kCData.size())));
      }
    } else if (byte == '-') {
      // The terminator is looked for from the byte after the second hyphen.
      ++position_;
      if (!AtEnd()) ++position_;
      FinishText(pending, element, false);
      AppendChildText(element, CXML_TextKind::kComment, ReadThrough("-->"));
    } else {
      SkipThrough(">");
    }
  }

  IQZ_BufferRead& input_;
  const bool keepSpaces_;
  const uint8_t* block_ = nullptr;
  size_t blockSize_ = 0;
  size_t position_ = 0;
  size_t nodes_ = 0;
  // Set when the parse fails; reads as the end of the input.
  bool failed_ = false;
};

}  // namespace

std::unique_ptr<CXML_Elem> ParseXml(const uint8_t* data, size_t size, bool keepSpaces) {
  if (!data || size == 0) return nullptr;
  const CXML_Encoding encoding = DetectXmlEncoding(data, size).encoding;
  CQZ_GrowBuf utf8;
  if (encoding != CXML_Encoding::kUtf8) {
    if (!XmlToUtf8(data, size, encoding, utf8)) return nullptr;
    data = utf8.Data();
    size = utf8.GetSize();
  }
  CXML_DataBufAcc input(data, size);
  return CXML_Parser(input, keepSpaces).ParseRoot();
}
