// Marked content that holds no drawn object: a sequence that encloses nothing (an empty span,
// an artifact around a clip only) or a marked-content point (MP, DP). It keeps the sequence,
// with its tag, properties and place among the objects, for the structure tree that refers to
// it; it draws nothing and has no box.
#pragma once

#include <optional>

#include "pdf/page/mark_stack.h"
#include "pdf/page/page_object.h"

class CPDF_MarkedContentObject final : public CPDF_PageObject {
 public:
  CPDF_MarkedContentObject() : CPDF_PageObject(PageObjectKind::kMarkedContent) {}

  // Nothing to map: the object has no geometry.
  void ApplyMatrix(const CQZ_Affine& m) override { (void)m; }
  // The point and the marks: for this kind they are all the object is.
  void CopyKindData(const CPDF_PageObject& other) override;

  // The point's own entry; none for a sequence that encloses nothing, which is the innermost
  // entry of the marks.
  const CPDF_MarkEntry* Point() const { return point_ ? &*point_ : nullptr; }
  void SetPoint(CPDF_MarkEntry point) { point_.emplace(std::move(point)); }

 private:
  std::optional<CPDF_MarkEntry> point_;
};
