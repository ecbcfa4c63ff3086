/*
 * Derives a page's geometry from its dictionary, looking up attributes through the `Parent` chain.
 * BindPage works in order: rotation and the cropped box come first, since the size and the page
 * matrix are computed from both.
 */
#include "pdf/page/parsed_page.h"

#include "pdf/objects/array_object.h"
#include "pdf/objects/dict_object.h"
#include "pdf/page/page_limits.h"

CPDF_Obj* InheritedAttribute(const CPDF_DictObj* node, CQZ_ByteView key) {
  for (int parents = 0; node; ++parents) {
    // Looking before climbing lets the nearest value win over those of ancestors.
    if (CPDF_Obj* value = FindTarget(node, key)) return value;
    if (parents == kMaxInheritParents) break;
    const CPDF_DictObj* parent = DictAt(node, "Parent");
    if (parent == node) break;
    node = parent;
  }
  return nullptr;
}

namespace {

CQZ_BoxF InheritedBox(const CPDF_DictObj* page, CQZ_ByteView key) {
  const CPDF_Rect rect = ToRect(AsArray(InheritedAttribute(page, key)));
  CQZ_BoxF box(rect.left, rect.right, rect.bottom, rect.top);
  box.Normalize();
  return box;
}

}  // namespace

void CPDF_ParsedPage::BindPage(CPDF_Doc* doc, CPDF_DictObj* pageDict) {
  doc_ = doc;
  dict_ = pageDict;
  if (!pageDict) {
    pageResources_ = resources_ = nullptr;
    width_ = height_ = 100;
    return;
  }
  pageResources_ = resources_ = ToDict(InheritedAttribute(pageDict, "Resources"));

  // Whole quarter turns only: 450 gives 5 % 4 = 1, and 45 gives 0. C++ keeps the sign, so -90
  // gives -1, which the next line turns into 3.
  rotation_ = ToInt(InheritedAttribute(pageDict, "Rotate")) / 90 % 4;
  if (rotation_ < 0) rotation_ += 4;

  mediaBox_ = InheritedBox(pageDict, "MediaBox");
  if (mediaBox_.IsEmpty()) mediaBox_ = CQZ_BoxF(0, 612, 0, 792);
  // A crop box outside the media box becomes all 0; there is no further fallback.
  bbox_ = InheritedBox(pageDict, "CropBox");
  if (bbox_.IsEmpty()) {
    bbox_ = mediaBox_;
  } else {
    bbox_.Intersect(mediaBox_);
  }

  const float l = bbox_.left, r = bbox_.right, b = bbox_.bottom, t = bbox_.top;
  const bool quarter = rotation_ % 2 == 1;
  width_ = quarter ? t - b : r - l;
  height_ = quarter ? r - l : t - b;
  switch (rotation_) {
    case 0:
      pageMatrix_ = CQZ_Affine(1, 0, 0, 1, -l, -b);
      break;
    case 1:
      // The view's origin is again its lower left corner. For a box of 612 × 792 at the origin the
      // view is 792 × 612, and the page's corner (0, 0) lands at (0, 612), the top left.
      pageMatrix_ = CQZ_Affine(0, -1, 1, 0, -b, r);
      break;
    case 2:
      pageMatrix_ = CQZ_Affine(-1, 0, 0, -1, r, t);
      break;
    default:
      pageMatrix_ = CQZ_Affine(0, 1, -1, 0, t, -l);
      break;
  }

  // A page group is always isolated.
  transparency_ = kGroupIsolated;
  // Only adds bits, so the flags must be assigned before this call.
  ReadGroup();
}
