#include "connected/navigation_layer.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "connected/deleted_references.h"

#include "pdf/objects/array_object.h"
#include "pdf/objects/dict_object.h"
#include "pdf/objects/document.h"
#include "pdf/page/content_writer.h"
#include "pdf/page/mark_stack.h"
#include "pdf/page/parsed_page.h"

namespace {

constexpr CQZ_ByteView kLinkSubtype("Link");
constexpr CQZ_ByteView kOptionalContentTag("OC");

// Links are recognised by the name of their group, in any letter case, not by identity with
// the page's group. Their references leave the `Annots` array with them.
void DeleteNavigationLinks(CPDF_Doc& doc, CPDF_DictObj* page) {
  const CPDF_ArrayObj* annots = ArrayAt(page, "Annots");
  std::vector<uint32_t> deleted;
  for (int k = 0; k < Count(annots); ++k) {
    const CPDF_DictObj* annot = DictAt(annots, k);
    if (!annot || !TextViewAt(annot, "Subtype").EqualNoCase(kLinkSubtype)) continue;
    if (!TextViewAt(DictAt(annot, "OC"), "Name").EqualNoCase(CQZ_ByteView(kNavigationGroupName))) {
      continue;
    }
    // A link stored directly in the array has no number and stays.
    if (annot->ObjNum() == 0) continue;
    deleted.push_back(annot->ObjNum());
    doc.Table().DeleteObject(annot->ObjNum());
  }
  DropDeletedAnnotations(page, deleted);
}

// The form object drawn inside marked content whose (outermost) `OC` property list is the
// group's own indirect object; an inline property list has no number and never matches.
bool IsLayerForm(const CPDF_PageObject& object, uint32_t groupNumber) {
  if (object.Kind() != PageObjectKind::kForm) return false;
  // A reference of its own, so that the stack outlives the object while it is looked at.
  const CPDF_MarkStack marks = object.Marks();
  CPDF_DictObj* properties = nullptr;
  if (!marks.FindTagParam(kOptionalContentTag, &properties) || !properties) return false;
  return properties->ObjNum() != 0 && properties->ObjNum() == groupNumber;
}

// Removes at most one layer form from the page and, when it did, rewrites the content and
// takes the group out of the page's properties and the document's optional-content lists.
// The group object itself is deleted unless another page still shows it.
void RemoveLayerForm(CPDF_Doc& doc, const NavigationGroup& navigation, uint32_t groupNumber) {
  CPDF_DictObj* page = doc.PageAt(navigation.pageIndex);
  CPDF_ParsedPage parsed;
  parsed.BindPage(&doc, page);
  if (parsed.ParseState() != kParsed) parsed.ParseAll(nullptr, false);
  for (CPDF_ObjectPos pos = parsed.FirstPosition(); pos; pos = parsed.NextPosition(pos)) {
    if (!IsLayerForm(*parsed.ObjectAt(pos), groupNumber)) continue;
    parsed.DeleteObjectAt(pos);
    CPDF_ContentWriter(&parsed).RewriteContent();
    if (!OtherPageShowsGroup(doc, navigation.pageIndex, navigation.group)) {
      doc.Table().DeleteObject(groupNumber);
    }
    DropGroupReferences(doc, page, groupNumber);
    return;
  }
}

}  // namespace

void RemoveNavigationLayer(CPDF_Doc& doc) {
  const NavigationGroup navigation = FindNavigationGroup(doc);
  if (navigation.pageIndex < 0) return;
  // Taken before the links go: a link may be the group object itself, and a deleted object
  // no longer answers its number.
  const uint32_t groupNumber = navigation.group->ObjNum();
  CPDF_DictObj* page = doc.PageAt(navigation.pageIndex);
  DeleteNavigationLinks(doc, page);
  RemoveLayerForm(doc, navigation, groupNumber);
}
