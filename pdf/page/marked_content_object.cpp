/*
 * Copies the point and marks from another object, which must be of this kind because the cast is
 * unchecked.
 */
#include "pdf/page/marked_content_object.h"

void CPDF_MarkedContentObject::CopyKindData(const CPDF_PageObject& other) {
  const auto& from = static_cast<const CPDF_MarkedContentObject&>(other);
  point_.reset();
  if (from.point_) point_.emplace(*from.point_);
  SetMarks(from.Marks());
}
