/*
 * Derives an image object's box from its matrix, again after each ApplyMatrix, and copies its
 * image and matrix from another.
 */
#include "pdf/page/image_object.h"

void CPDF_ImageObject::ComputeBox() { SetBox(matrix_.TransformBox(CQZ_BoxF(0, 1, 0, 1))); }

void CPDF_ImageObject::ApplyMatrix(const CQZ_Affine& m) {
  matrix_.Concat(m);
  ComputeBox();
}

void CPDF_ImageObject::CopyKindData(const CPDF_PageObject& other) {
  const auto& from = static_cast<const CPDF_ImageObject&>(other);
  image_ = from.image_;
  matrix_ = from.matrix_;
}
