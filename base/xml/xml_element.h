// One node of an XML tree: a name split into prefix and local name (raw UTF-8 bytes, compared
// byte for byte), attributes in order, and children that are elements, texts (plain or CDATA
// sections), comments or processing instructions.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "base/byte_string.h"
#include "base/byte_view.h"
#include "base/mem_mgr.h"
#include "base/wide_string.h"
#include "base/wide_view.h"

// What a child that is not an element holds. Texts and CDATA sections are character data;
// comments and processing instructions are kept only so that a tree written back loses
// nothing.
enum class CXML_TextKind : uint8_t { kText, kCData, kComment, kInstruction };

class CXML_Elem : public CQZ_Object {
 public:
  struct Attribute {
    CQZ_ByteStr prefix;
    CQZ_ByteStr name;
    CQZ_WideStr value;
  };
  // A child is an element (owned) or, when `element` is null, a text of kind `kind`. An
  // instruction's text is everything between "<?" and "?>", its target included.
  struct Child {
    std::unique_ptr<CXML_Elem> element;
    CXML_TextKind kind = CXML_TextKind::kText;
    CQZ_WideStr text;

    bool IsCharacterData() const {
      return !element && (kind == CXML_TextKind::kText || kind == CXML_TextKind::kCData);
    }
  };

  CXML_Elem(CQZ_ByteView prefix, CQZ_ByteView name);
  CXML_Elem(const CXML_Elem&) = delete;
  CXML_Elem& operator=(const CXML_Elem&) = delete;
  ~CXML_Elem();

  CXML_Elem* Parent() const { return parent_; }

  // Children are indexed over elements and texts together, from 0.
  int ChildCount() const { return static_cast<int>(children_.size()); }
  // None when child `index` is a text or out of range.
  CXML_Elem* ChildElementAt(int index) const;
  // The text of child `index` when it is character data (a text or a CDATA section); empty
  // for an element, a comment, an instruction, or an index out of range.
  CQZ_WideStr ChildTextAt(int index) const;
  // The character data of the children joined, comments and instructions left out; child
  // elements are not looked into.
  CQZ_WideStr CharacterData() const;
  // Child elements whose local name is `name` and, when `prefix` is not empty, whose prefix
  // is `prefix`.
  int CountNamed(CQZ_ByteView prefix, CQZ_ByteView name) const;
  // The `n`-th (from 0) of those; none when n is negative or too large.
  CXML_Elem* NamedChild(CQZ_ByteView prefix, CQZ_ByteView name, int n) const;

  // The local name; with `qualified`, "prefix:name" when there is a prefix.
  CQZ_ByteStr ElementName(bool qualified) const;
  const CQZ_ByteStr& ElementPrefix() const { return prefix_; }
  // The namespace bound to this element's prefix by it or its nearest ancestor (as UTF-8);
  // empty when none binds it.
  CQZ_ByteStr ResolveNamespace() const { return ResolvePrefix(prefix_); }
  // The same for any prefix used on this element (an attribute's); the empty prefix names
  // the default namespace.
  CQZ_ByteStr ResolvePrefix(CQZ_ByteView prefix) const;

  const std::vector<Attribute>& Attributes() const { return attributes_; }
  // A qualified name is split at its first ':' (none: empty prefix). An attribute matches
  // when its name is the name part and, when the prefix part is not empty, its prefix is the
  // prefix part.
  bool HasAttribute(CQZ_ByteView qualifiedName) const;
  // The value of the first matching attribute; empty when none.
  CQZ_WideStr AttributeValue(CQZ_ByteView qualifiedName) const;
  CQZ_WideStr AttributeValue(CQZ_ByteView prefix, CQZ_ByteView name) const;
  // Replaces the value of the first matching attribute, or appends a new one.
  void SetAttribute(CQZ_ByteView qualifiedName, CQZ_WideView value);
  void SetAttribute(CQZ_ByteView prefix, CQZ_ByteView name, CQZ_WideView value);
  // Replaces the whole list, as built by a caller that has applied SetAttribute's rule for
  // repeated names itself.
  void TakeAttributes(std::vector<Attribute> attributes) { attributes_ = std::move(attributes); }

  // The element takes the child over and becomes its parent.
  void AppendElement(std::unique_ptr<CXML_Elem> child);
  void AppendText(CQZ_WideView text, bool cdata);
  // A child of `kind` (a text, CDATA section, comment or instruction) holding `text`.
  void AppendChildText(CXML_TextKind kind, CQZ_WideView text);
  // Before position `index` (clamped to 0..ChildCount()).
  void InsertElementAt(int index, std::unique_ptr<CXML_Elem> child);
  void InsertTextAt(int index, CQZ_WideView text, bool cdata);
  // Destroys child `index` with its subtree; nothing when out of range.
  void RemoveChildAt(int index);
  void ClearChildren();

  const std::vector<Child>& Children() const { return children_; }

 private:
  const Attribute* FindAttribute(CQZ_ByteView prefix, CQZ_ByteView name) const;
  void InsertChild(int index, Child child);

  CXML_Elem* parent_ = nullptr;
  CQZ_ByteStr prefix_;
  CQZ_ByteStr name_;
  std::vector<Attribute> attributes_;
  std::vector<Child> children_;
};

// Splits a qualified name at its first ':' (no ':': empty prefix, the whole text as name).
void SplitQualifiedName(CQZ_ByteView qualifiedName, CQZ_ByteView& prefix, CQZ_ByteView& name);
