// A painted path: points in path space, fill rule, stroke flag and the matrix to page space.
#pragma once

#include <cstdint>

#include "base/geometry/path_points.h"
#include "pdf/page/page_object.h"

// Fill rules of a path object.
inline constexpr int32_t kFillNone = 0;
inline constexpr int32_t kFillEvenOdd = 1;
inline constexpr int32_t kFillNonZero = 2;

class CPDF_PathObject final : public CPDF_PageObject {
 public:
  CPDF_PathObject() : CPDF_PageObject(PageObjectKind::kPath) {}

  void ApplyMatrix(const CQZ_Affine& m) override;
  void CopyKindData(const CPDF_PageObject& other) override;

  const CQZ_PathPoints& Path() const { return path_; }
  CQZ_PathPoints& Path() { return path_; }
  void SetPath(const CQZ_PathPoints& path) { path_ = path; }
  int32_t FillRule() const { return fillRule_; }
  void SetFillRule(int32_t rule) { fillRule_ = rule; }
  bool Stroke() const { return stroke_; }
  void SetStroke(bool stroke) { stroke_ = stroke; }
  const CQZ_Affine& Matrix() const { return matrix_; }
  void SetMatrix(const CQZ_Affine& m) { matrix_ = m; }

  // Stroked with a non-zero width: a box that covers the stroke (ends, caps and miter joins
  // within the limit), else the points' box; mapped to page space. Stroked with width 0
  // (the thinnest line) it grows by 0.5 on every side.
  void ComputeBox();

 private:
  CQZ_PathPoints path_;
  int32_t fillRule_ = kFillNone;
  bool stroke_ = false;
  CQZ_Affine matrix_;
};
