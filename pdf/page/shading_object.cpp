/*
 * Transforms a painted shading together with its clip, and copies its pattern and matrix from
 * another shading object.
 */
#include "pdf/page/shading_object.h"

void CPDF_ShadingObject::ApplyMatrix(const CQZ_Affine& m) {
  std::optional<CQZ_BoxF> clipBox;
  if (clipData) {
    if (CPDF_ClipData* clip = clipData.GetWritable()) {
      clip->Transform(m);
      clipBox = clip->ClipBox();
    }
  }
  matrix_.Concat(m);
  SetBox(clipBox ? *clipBox : m.TransformBox(Box()));
}

void CPDF_ShadingObject::CopyKindData(const CPDF_PageObject& other) {
  const auto& from = static_cast<const CPDF_ShadingObject&>(other);
  // Both objects then refer to the same pattern, while the matrix is a separate value.
  shading_ = from.shading_;
  matrix_ = from.matrix_;
}
