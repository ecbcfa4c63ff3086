/*
 * Keeps a form object's box equal to its content's box under its matrix.
 */
#include "pdf/page/form_object.h"

void CPDF_FormObject::ComputeBox() {
  SetBox(matrix_.TransformBox(content_ ? content_->UnionBox() : CQZ_BoxF()));
}

void CPDF_FormObject::ApplyMatrix(const CQZ_Affine& m) {
  matrix_.Concat(m);
  ComputeBox();
}

void CPDF_FormObject::CopyKindData(const CPDF_PageObject& other) {
  const auto& from = static_cast<const CPDF_FormObject&>(other);
  // Copied rather than shared, so that changing one form's objects leaves the other's alone.
  content_ = from.content_ ? from.content_->MakeCopy() : nullptr;
  matrix_ = from.matrix_;
}
