#include "pdf/page/path_object.h"

#include "pdf/page/stroke_box.h"

void CPDF_PathObject::ComputeBox() {
  const CPDF_StrokeParams defaults;
  const CPDF_StrokeParams& params = strokeParams ? *strokeParams.Get() : defaults;
  const bool wide = stroke_ && params.lineWidth != 0;
  CQZ_BoxF box = matrix_.TransformBox(wide ? StrokeBox(path_, params) : path_.BoundingBox());
  if (stroke_ && !wide) {
    box = CQZ_BoxF(box.left - 0.5f, box.right + 0.5f, box.bottom - 0.5f, box.top + 0.5f);
  }
  SetBox(box);
}

void CPDF_PathObject::ApplyMatrix(const CQZ_Affine& m) {
  matrix_.Concat(m);
  ComputeBox();
}

void CPDF_PathObject::CopyKindData(const CPDF_PageObject& other) {
  const auto& from = static_cast<const CPDF_PathObject&>(other);
  path_ = from.path_;
  fillRule_ = from.fillRule_;
  stroke_ = from.stroke_;
  matrix_ = from.matrix_;
}
