// A compact text of an XML tree for comparing parse results: pre:name{attr=value,...}(children)
// with texts in double quotes, CDATA sections, comments and instructions in their markup;
// characters outside printable ASCII as \u{HEX}.
#pragma once

#include <cstdio>
#include <string>

#include "base/xml/xml_element.h"

inline std::string WideText(const CQZ_WideStr& text) {
  std::string out;
  for (int i = 0; i < text.GetLength(); ++i) {
    const char16_t unit = text[i];
    if (unit >= 0x20 && unit < 0x7F) {
      out += static_cast<char>(unit);
    } else {
      char escaped[16];
      std::snprintf(escaped, sizeof(escaped), "\\u{%X}", static_cast<unsigned>(unit));
      out += escaped;
    }
  }
  return out;
}

// Descends into child elements by calling itself. An element without children gets no parentheses,
// so <a/> and <a></a> both give "a", and attributes appear in the order in which the tree holds
// them.
inline std::string TreeText(const CXML_Elem* element) {
  if (!element) return "none";
  std::string out(element->ElementName(true).AsView().AsStringView());
  if (!element->Attributes().empty()) {
    out += '{';
    bool first = true;
    for (const CXML_Elem::Attribute& attribute : element->Attributes()) {
      if (!first) out += ',';
      first = false;
      if (!attribute.prefix.IsEmpty()) out += std::string(attribute.prefix.AsView().AsStringView()) + ":";
      out += std::string(attribute.name.AsView().AsStringView()) + "=" + WideText(attribute.value);
    }
    out += '}';
  }
  if (element->ChildCount() > 0) {
    out += '(';
    bool first = true;
    for (const CXML_Elem::Child& child : element->Children()) {
      if (!first) out += ' ';
      first = false;
      // The kind and text of a child are looked at only when it holds no element.
      if (child.element) {
        out += TreeText(child.element.get());
        continue;
      }
      const std::string text = WideText(child.text);
      switch (child.kind) {
        case CXML_TextKind::kText:
          out += '"' + text + '"';
          break;
        case CXML_TextKind::kCData:
          out += "<![CDATA[" + text + "]]>";
          break;
        case CXML_TextKind::kComment:
          out += "<!--" + text + "-->";
          break;
        case CXML_TextKind::kInstruction:
          out += "<?" + text + "?>";
          break;
      }
    }
    out += ')';
  }
  return out;
}
