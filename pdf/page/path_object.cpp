#include "pdf/page/path_object.h"

#include <algorithm>
#include <cmath>
#include <numbers>

void CPDF_PathObject::ComputeBox() {
  const CPDF_StrokeParams* params = strokeParams.Get();
  const float width = std::fabs(params ? params->lineWidth : 1.0f);
  CQZ_BoxF box = path_.BoundingBox();
  if (stroke_ && width != 0) {
    // Every point of the stroke lies within this reach of the path's hull: half the width
    // to the sides, a square cap's corner at √2 × half, a miter point at most miter limit ×
    // half (beyond it the join is bevelled). The full width is kept as a floor so that the
    // box errs large.
    const bool miter = !params || params->lineJoin == 0;
    const float miterLimit = params ? std::max(1.0f, params->miterLimit) : 10.0f;
    const float reach =
        std::max(width, width / 2 * std::max(std::numbers::sqrt2_v<float>, miter ? miterLimit : 1));
    box = CQZ_BoxF(box.left - reach, box.right + reach, box.bottom - reach, box.top + reach);
  }
  box = matrix_.TransformBox(box);
  if (stroke_ && width == 0) {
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
