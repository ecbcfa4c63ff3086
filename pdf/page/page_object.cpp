/*
 * Builds page objects from a kind code and copies one into another, a fresh copy being a default
 * object of the source's kind that is then assigned from it.
 */
#include "pdf/page/page_object.h"

#include "pdf/page/form_object.h"
#include "pdf/page/image_object.h"
#include "pdf/page/marked_content_object.h"
#include "pdf/page/path_object.h"
#include "pdf/page/shading_object.h"
#include "pdf/page/text_object.h"

std::unique_ptr<CPDF_PageObject> CPDF_PageObject::Create(int32_t kind) {
  switch (static_cast<PageObjectKind>(kind)) {
    case PageObjectKind::kText:
      return std::unique_ptr<CPDF_PageObject>(new CPDF_TextObject());
    case PageObjectKind::kPath:
      return std::unique_ptr<CPDF_PageObject>(new CPDF_PathObject());
    case PageObjectKind::kImage:
      return std::unique_ptr<CPDF_PageObject>(new CPDF_ImageObject());
    case PageObjectKind::kShading:
      return std::unique_ptr<CPDF_PageObject>(new CPDF_ShadingObject());
    case PageObjectKind::kForm:
      return std::unique_ptr<CPDF_PageObject>(new CPDF_FormObject());
    case PageObjectKind::kMarkedContent:
      return std::unique_ptr<CPDF_PageObject>(new CPDF_MarkedContentObject());
  }
  // The switch has no default, so a code outside the enumeration, such as 0 or 7, ends up here.
  return nullptr;
}

bool CPDF_PageObject::AssignFrom(const CPDF_PageObject& other) {
  // Must come before CopyKindData: CPDF_PathObject's override casts `other` to its own class
  // without a check.
  if (other.kind_ != kind_) return false;
  if (&other == this) return true;
  CopyKindData(other);
  CopyStates(other);
  // CPDF_PathObject's CopyKindData leaves the box alone, so it is carried over here rather than
  // recomputed.
  box_ = other.box_;
  inTextObject_ = other.inTextObject_;
  return true;
}

std::unique_ptr<CPDF_PageObject> CPDF_PageObject::MakeCopy() const {
  std::unique_ptr<CPDF_PageObject> copy = Create(static_cast<int32_t>(kind_));
  if (copy) copy->AssignFrom(*this);
  return copy;
}
