// A shading painted by `sh`, bounded by the clip or the content's bounding box.
#pragma once

#include "base/retain_ptr.h"
#include "pdf/page/page_object.h"
#include "pdf/patterns/pattern.h"

class CPDF_ShadingObject final : public CPDF_PageObject {
 public:
  CPDF_ShadingObject() : CPDF_PageObject(PageObjectKind::kShading) {}

  // Maps the clip as well; the box becomes the clip's box, or the old box mapped.
  void ApplyMatrix(const CQZ_Affine& m) override;
  void CopyKindData(const CPDF_PageObject& other) override;

  CPDF_ShadingPattern* Shading() const { return shading_.Get(); }
  void SetShading(CQZ_RetainPtr<CPDF_ShadingPattern> shading) { shading_ = std::move(shading); }
  const CQZ_Affine& Matrix() const { return matrix_; }
  void SetMatrix(const CQZ_Affine& m) { matrix_ = m; }

 private:
  CQZ_RetainPtr<CPDF_ShadingPattern> shading_;
  CQZ_Affine matrix_;
};
