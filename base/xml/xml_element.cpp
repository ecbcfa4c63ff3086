#include "base/xml/xml_element.h"

#include <algorithm>
#include <utility>

namespace {

bool NameMatches(const CQZ_ByteStr& prefix, const CQZ_ByteStr& name, CQZ_ByteView wantedPrefix,
                 CQZ_ByteView wantedName) {
  // An empty wanted prefix accepts every prefix, so "id" also matches "x:id"; the reverse does not
  // hold.
  return name == wantedName && (wantedPrefix.IsEmpty() || prefix == wantedPrefix);
}

}  // namespace

void SplitQualifiedName(CQZ_ByteView qualifiedName, CQZ_ByteView& prefix, CQZ_ByteView& name) {
  const int colon = qualifiedName.Find(':');
  if (colon < 0) {
    prefix = CQZ_ByteView();
    name = qualifiedName;
    return;
  }
  // Only the first colon counts: "a:b:c" gives prefix "a" and name "b:c".
  prefix = qualifiedName.Left(colon);
  name = qualifiedName.Mid(colon + 1);
}

CXML_Elem::CXML_Elem(CQZ_ByteView prefix, CQZ_ByteView name) : prefix_(prefix), name_(name) {}

CXML_Elem::~CXML_Elem() = default;

CXML_Elem* CXML_Elem::ChildElementAt(int index) const {
  if (index < 0 || index >= ChildCount()) return nullptr;
  return children_[static_cast<size_t>(index)].element.get();
}

CQZ_WideStr CXML_Elem::ChildTextAt(int index) const {
  if (index < 0 || index >= ChildCount()) return CQZ_WideStr();
  const Child& child = children_[static_cast<size_t>(index)];
  return child.IsCharacterData() ? child.text : CQZ_WideStr();
}

CQZ_WideStr CXML_Elem::CharacterData() const {
  CQZ_WideStr joined;
  for (const Child& child : children_) {
    if (child.IsCharacterData()) joined.Append(child.text);
  }
  return joined;
}

int CXML_Elem::CountNamed(CQZ_ByteView prefix, CQZ_ByteView name) const {
  return static_cast<int>(std::count_if(children_.begin(), children_.end(), [&](const Child& c) {
    return c.element && NameMatches(c.element->prefix_, c.element->name_, prefix, name);
  }));
}

CXML_Elem* CXML_Elem::NamedChild(CQZ_ByteView prefix, CQZ_ByteView name, int n) const {
  if (n < 0) return nullptr;
  for (const Child& child : children_) {
    if (!child.element || !NameMatches(child.element->prefix_, child.element->name_, prefix, name))
      continue;
    // Counts down on matches only, so n = 1 skips one match and returns the second; texts and
    // other names leave n alone.
    if (n-- == 0) return child.element.get();
  }
  return nullptr;
}

CQZ_ByteStr CXML_Elem::ElementName(bool qualified) const {
  if (!qualified || prefix_.IsEmpty()) return name_;
  CQZ_ByteStr full = prefix_;
  full += ':';
  full += name_;
  return full;
}

CQZ_ByteStr CXML_Elem::ResolvePrefix(CQZ_ByteView prefix) const {
  for (const CXML_Elem* elem = this; elem; elem = elem->parent_) {
    const Attribute* binding =
        prefix.IsEmpty() ? elem->FindAttribute({}, "xmlns") : elem->FindAttribute("xmlns", prefix);
    if (binding) return binding->value.ToUTF8();
  }
  return CQZ_ByteStr();
}

const CXML_Elem::Attribute* CXML_Elem::FindAttribute(CQZ_ByteView prefix,
                                                     CQZ_ByteView name) const {
  for (const Attribute& attribute : attributes_) {
    if (NameMatches(attribute.prefix, attribute.name, prefix, name)) return &attribute;
  }
  return nullptr;
}

bool CXML_Elem::HasAttribute(CQZ_ByteView qualifiedName) const {
  CQZ_ByteView prefix;
  CQZ_ByteView name;
  SplitQualifiedName(qualifiedName, prefix, name);
  return FindAttribute(prefix, name) != nullptr;
}

CQZ_WideStr CXML_Elem::AttributeValue(CQZ_ByteView qualifiedName) const {
  CQZ_ByteView prefix;
  CQZ_ByteView name;
  SplitQualifiedName(qualifiedName, prefix, name);
  return AttributeValue(prefix, name);
}

CQZ_WideStr CXML_Elem::AttributeValue(CQZ_ByteView prefix, CQZ_ByteView name) const {
  const Attribute* attribute = FindAttribute(prefix, name);
  return attribute ? attribute->value : CQZ_WideStr();
}

void CXML_Elem::SetAttribute(CQZ_ByteView qualifiedName, CQZ_WideView value) {
  CQZ_ByteView prefix;
  CQZ_ByteView name;
  SplitQualifiedName(qualifiedName, prefix, name);
  SetAttribute(prefix, name, value);
}

void CXML_Elem::SetAttribute(CQZ_ByteView prefix, CQZ_ByteView name, CQZ_WideView value) {
  for (Attribute& attribute : attributes_) {
    if (NameMatches(attribute.prefix, attribute.name, prefix, name)) {
      // The attribute keeps its position and its stored prefix; only the value changes.
      attribute.value = value;
      return;
    }
  }
  attributes_.push_back({CQZ_ByteStr(prefix), CQZ_ByteStr(name), CQZ_WideStr(value)});
}

void CXML_Elem::InsertChild(int index, Child child) {
  // With three children, index -1 inserts in front and 9 appends.
  const int clamped = std::clamp(index, 0, ChildCount());
  children_.insert(children_.begin() + clamped, std::move(child));
}

void CXML_Elem::AppendElement(std::unique_ptr<CXML_Elem> child) {
  InsertElementAt(ChildCount(), std::move(child));
}

void CXML_Elem::AppendText(CQZ_WideView text, bool cdata) { InsertTextAt(ChildCount(), text, cdata); }

void CXML_Elem::AppendChildText(CXML_TextKind kind, CQZ_WideView text) {
  InsertChild(ChildCount(), Child{nullptr, kind, CQZ_WideStr(text)});
}

void CXML_Elem::InsertElementAt(int index, std::unique_ptr<CXML_Elem> child) {
  if (!child) return;
  child->parent_ = this;
  InsertChild(index, Child{std::move(child), CXML_TextKind::kText, CQZ_WideStr()});
}

void CXML_Elem::InsertTextAt(int index, CQZ_WideView text, bool cdata) {
  InsertChild(index, Child{nullptr, cdata ? CXML_TextKind::kCData : CXML_TextKind::kText,
                           CQZ_WideStr(text)});
}

void CXML_Elem::RemoveChildAt(int index) {
  if (index < 0 || index >= ChildCount()) return;
  // Destroys the owned subtree, so pointers into it dangle, and later children move down by one
  // index.
  children_.erase(children_.begin() + index);
}

void CXML_Elem::ClearChildren() { children_.clear(); }
