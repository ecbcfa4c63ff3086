/*
 * Builds small XML trees in memory and checks how an element manages its children, its attributes
 * and its namespaces. Elements and texts share one ordered child list, so indexes count both,
 * while the typed getters answer null or empty for a child of the other sort. Appending an element
 * hands its ownership to the parent. Several tests compare the whole tree as text through
 * TreeText, which shows order and kind at once.
 */
#include "base/xml/xml_element.h"

#include <gtest/gtest.h>

#include <memory>

#include "tests/base/xml/xml_tree_text.h"

namespace {

std::unique_ptr<CXML_Elem> Elem(const char* prefix, const char* name) {
  return std::make_unique<CXML_Elem>(prefix, name);
}

TEST(XmlElement, ChildrenByIndexAndByName) {
  // The list becomes element, text, element, element, so the second Description sits at index 2.
  auto root = Elem("rdf", "RDF");
  root->AppendElement(Elem("rdf", "Description"));
  root->AppendText(u"t", false);
  root->AppendElement(Elem("x", "Description"));
  root->AppendElement(Elem("rdf", "Other"));

  EXPECT_EQ(root->ChildCount(), 4);
  EXPECT_EQ(root->ChildElementAt(1), nullptr);
  EXPECT_EQ(root->ChildElementAt(4), nullptr);
  EXPECT_EQ(root->ChildElementAt(-1), nullptr);
  EXPECT_EQ(root->ChildTextAt(1), u"t");
  EXPECT_TRUE(root->ChildTextAt(0).IsEmpty());
  EXPECT_TRUE(root->ChildTextAt(9).IsEmpty());

  // An empty prefix matches elements of whatever prefix, whereas "rdf" narrows the count to one.
  EXPECT_EQ(root->CountNamed("", "Description"), 2);
  EXPECT_EQ(root->CountNamed("rdf", "Description"), 1);
  // The last argument counts from zero among the matching children, not among the whole list:
  // match 1 is child 2.
  EXPECT_EQ(root->NamedChild("", "Description", 1), root->ChildElementAt(2));
  EXPECT_EQ(root->NamedChild("", "Description", 2), nullptr);
  EXPECT_EQ(root->NamedChild("", "Description", -1), nullptr);
  EXPECT_EQ(root->ChildElementAt(0)->Parent(), root.get());

  EXPECT_EQ(root->ElementName(true), "rdf:RDF");
  EXPECT_EQ(root->ElementName(false), "RDF");
  EXPECT_EQ(Elem("", "a")->ElementName(true), "a");
}

TEST(XmlElement, InsertAndRemove) {
  auto root = Elem("", "r");
  root->AppendText(u"b", false);
  root->InsertElementAt(0, Elem("", "a"));
  // The final argument marks the text as a CDATA section, which TreeText prints even when it is
  // empty.
  root->InsertTextAt(99, u"", true);  // clamped to the end; an empty text is kept
  root->InsertElementAt(-5, Elem("", "first"));
  EXPECT_EQ(TreeText(root.get()), "r(first a \"b\" <![CDATA[]]>)");

  // Unlike insertion, removal does not clamp: with four children, 4 and -1 are outside the list
  // and change nothing.
  root->RemoveChildAt(4);
  root->RemoveChildAt(-1);
  EXPECT_EQ(root->ChildCount(), 4);
  root->RemoveChildAt(1);
  EXPECT_EQ(TreeText(root.get()), "r(first \"b\" <![CDATA[]]>)");
  root->ClearChildren();
  EXPECT_EQ(root->ChildCount(), 0);
}

TEST(XmlElement, CharacterDataLeavesMarkupAndElementsOut) {
  auto root = Elem("dc", "creator");
  root->AppendText(u"x ", false);
  root->AppendChildText(CXML_TextKind::kComment, u"note");
  root->AppendText(u"y", true);
  root->AppendChildText(CXML_TextKind::kInstruction, u"pi data");
  auto inner = Elem("", "inner");
  inner->AppendText(u"not mine", false);
  root->AppendElement(std::move(inner));
  root->AppendText(u" z", false);

  // The plain texts and the CDATA section are joined in order, "x " + "y" + " z". The comment, the
  // instruction and the text inside the nested element are left out.
  EXPECT_EQ(root->CharacterData(), u"x y z");
  EXPECT_EQ(root->ChildTextAt(0), u"x ");
  EXPECT_TRUE(root->ChildTextAt(1).IsEmpty());  // a comment is no text
  EXPECT_EQ(root->ChildTextAt(2), u"y");        // a CDATA section is
  EXPECT_TRUE(root->ChildTextAt(3).IsEmpty());
  EXPECT_TRUE(Elem("", "empty")->CharacterData().IsEmpty());
}

TEST(XmlElement, AttributesByQualifiedName) {
  auto element = Elem("rdf", "Description");
  element->SetAttribute("xmlns:orbl", u"http://one/");
  element->SetAttribute("about", u"");
  // Setting compares the full qualified name, so the existing "about" is left alone, although a
  // lookup without a prefix would match either.
  element->SetAttribute("rdf:about", u"x");  // a new prefix: appended
  EXPECT_EQ(TreeText(element.get()), "rdf:Description{xmlns:orbl=http://one/,about=,rdf:about=x}");

  EXPECT_TRUE(element->HasAttribute("xmlns:orbl"));
  EXPECT_FALSE(element->HasAttribute("xmlns:rdf"));
  // Without a prefix part any prefix matches: the first attribute named "orbl".
  EXPECT_TRUE(element->HasAttribute("orbl"));
  EXPECT_EQ(element->AttributeValue("orbl"), u"http://one/");
  EXPECT_EQ(element->AttributeValue("rdf", "about"), u"x");
  EXPECT_TRUE(element->AttributeValue("missing").IsEmpty());

  element->SetAttribute("xmlns:orbl", u"http://two/");
  // Setting a name that is already present replaces its value, so the count stays at three.
  EXPECT_EQ(element->Attributes().size(), 3u);
  EXPECT_EQ(element->AttributeValue("xmlns:orbl"), u"http://two/");
}

TEST(XmlElement, ResolveNamespaceWalksUp) {
  auto root = Elem("x", "xmpmeta");
  root->SetAttribute("xmlns:x", u"adobe:ns:meta/");
  root->SetAttribute("xmlns", u"urn:default");
  auto child = Elem("x", "inner");
  auto plain = Elem("", "plain");
  auto other = Elem("y", "other");
  // Plain pointers are taken before the moves below empty the owning ones. Moving a unique_ptr
  // does not move the element, so they stay valid while root lives.
  CXML_Elem* childPtr = child.get();
  CXML_Elem* plainPtr = plain.get();
  CXML_Elem* otherPtr = other.get();
  child->AppendElement(std::move(plain));
  child->AppendElement(std::move(other));
  root->AppendElement(std::move(child));
  childPtr->SetAttribute("xmlns:x", u"urn:inner\u00E9");

  EXPECT_EQ(root->ResolveNamespace(), "adobe:ns:meta/");
  // The nearest declaration wins over the one on root, and the result is UTF-8: U+00E9 becomes the
  // bytes C3 A9.
  EXPECT_EQ(childPtr->ResolveNamespace(), "urn:inner\xC3\xA9");
  // Without a prefix the default namespace applies, found two levels up on root.
  EXPECT_EQ(plainPtr->ResolveNamespace(), "urn:default");
  // No ancestor declares the prefix y, and the default namespace is not used in its place.
  EXPECT_TRUE(otherPtr->ResolveNamespace().IsEmpty());
}

}  // namespace
