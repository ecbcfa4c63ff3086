/*
 * Answers at three levels whether metadata uses a namespace containing a base text: on one
 * Description and its direct children, anywhere in a parsed tree, or in raw bytes without parsing.
 * The base is converted once per call for the element tests and compared by containment, so a URI
 * that extends it matches too. The tree search keeps its own table of prefix bindings, while the
 * Description test lets the elements resolve their prefixes.
 */
#include "connected/xmp_identity.h"

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/byte_string.h"
#include "base/grow_buf.h"
#include "base/wide_string.h"
#include "base/xml/xml_encoding.h"
#include "connected/xmp_namespaces.h"

namespace {

// Covers `xmlns:p="..."`, parsed as prefix `xmlns` and name `p`, and the default `xmlns="..."`,
// which has no prefix.
bool IsDeclaration(const CXML_Elem::Attribute& attribute) {
  return attribute.prefix == "xmlns" || (attribute.prefix.IsEmpty() && attribute.name == "xmlns");
}

class NamespaceTest {
 public:
  explicit NamespaceTest(CQZ_WideView base) : base_(CQZ_WideStr(base).ToUTF8()) {}
  bool Matches(const CQZ_ByteStr& uri) const { return !uri.IsEmpty() && uri.Find(base_) >= 0; }
  bool Matches(const CQZ_WideStr& uri) const { return Matches(uri.ToUTF8()); }

 private:
  const CQZ_ByteStr base_;
};

// The prefixes in scope while a tree is walked, each with whether its innermost binding names
// an identity namespace. A lookup costs the same however many declarations are in scope.
class ScopeWalk {
 public:
  explicit ScopeWalk(const NamespaceTest& test) : test_(test) {}

  // Each declaration pushes a verdict on its prefix's stack for as long as the element's subtree
  // is walked. If the root binds `p` to an identity namespace and a child rebinds it elsewhere,
  // the stack reads [true, false] inside the child, so `p:x` does not match there; after the child
  // it is [true] again and `p:y` matches. A declaration that no name uses is not a trace here,
  // unlike in IsIdentityDescription.
  bool HoldsTrace(const CXML_Elem& element) {
    std::vector<std::string> declared;
    for (const CXML_Elem::Attribute& attribute : element.Attributes()) {
      if (!IsDeclaration(attribute)) continue;
      // The default namespace is kept under the empty key, which is also what an element without
      // prefix looks up.
      const std::string prefix(attribute.prefix.IsEmpty() ? ""
                                                          : attribute.name.AsView().AsStringView());
      bindings_[prefix].push_back(test_.Matches(attribute.value));
      declared.push_back(prefix);
    }
    // This waits until all declarations are pushed, because they apply to the element's own tag
    // and to its attributes in whatever order they stand.
    bool found = InIdentityNamespace(element.ElementPrefix());
    for (const CXML_Elem::Attribute& attribute : element.Attributes()) {
      // An attribute without prefix is in no namespace.
      if (found) break;
      found = !IsDeclaration(attribute) && !attribute.prefix.IsEmpty() &&
              InIdentityNamespace(attribute.prefix);
    }
    for (const CXML_Elem::Child& child : element.Children()) {
      if (found) break;
      found = child.element && HoldsTrace(*child.element);
    }
    // The loops above break on a match instead of returning, so that this point is reached and
    // every push is undone.
    for (const std::string& prefix : declared) bindings_[prefix].pop_back();
    return found;
  }

 private:
  bool InIdentityNamespace(const CQZ_ByteStr& prefix) const {
    const auto binding = bindings_.find(std::string(prefix.AsView().AsStringView()));
    return binding != bindings_.end() && !binding->second.empty() && binding->second.back();
  }

  const NamespaceTest& test_;
  std::unordered_map<std::string, std::vector<bool>> bindings_;
};

}  // namespace

bool IsRdfDescription(const CXML_Elem& element) {
  if (element.ElementName(false) != "Description") return false;
  return element.ElementPrefix() == "rdf" ||
         element.ResolveNamespace() == CQZ_WideStr(kRdfNamespace).ToUTF8();
}

// The element's own name is not checked, and children are tested by their tag only, not by their
// attributes or descendants.
bool IsIdentityDescription(const CXML_Elem& element, CQZ_WideView base) {
  const NamespaceTest test(base);
  for (const CXML_Elem::Attribute& attribute : element.Attributes()) {
    if (IsDeclaration(attribute)) {
      if (test.Matches(attribute.value)) return true;
    } else if (!attribute.prefix.IsEmpty() &&
               test.Matches(element.ResolvePrefix(attribute.prefix))) {
      return true;
    }
  }
  for (const CXML_Elem::Child& child : element.Children()) {
    if (child.element && test.Matches(child.element->ResolveNamespace())) return true;
  }
  return false;
}

bool HoldsIdentityTrace(const CXML_Elem& root, CQZ_WideView base) {
  const NamespaceTest test(base);
  // Declarations above the root do not exist: the root is the document's first element.
  return ScopeWalk(test).HoldsTrace(root);
}

bool BytesHoldNamespace(const uint8_t* data, size_t size, CQZ_WideView base) {
  const std::string_view haystack(reinterpret_cast<const char*>(data), size);
  const CQZ_ByteStr utf8 = CQZ_WideStr(base).ToUTF8();
  // The same text differs in bytes by encoding: `h` is 68 in UTF-8, 00 68 in UTF-16BE and 68 00 in
  // UTF-16LE.
  for (const CXML_Encoding encoding :
       {CXML_Encoding::kUtf8, CXML_Encoding::kUtf16BE, CXML_Encoding::kUtf16LE,
        CXML_Encoding::kUtf32BE, CXML_Encoding::kUtf32LE}) {
    CQZ_GrowBuf needle;
    if (!XmlFromUtf8(utf8.AsView(), {encoding, false}, needle)) return true;
    const std::string_view wanted(reinterpret_cast<const char*>(needle.Data()), needle.GetSize());
    // An empty needle would be found at position 0 of any data, hence the test for it.
    if (!wanted.empty() && haystack.find(wanted) != std::string_view::npos) return true;
  }
  return false;
}
