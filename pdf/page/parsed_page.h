// A page bound to its page dictionary: inherited resources, rotation, boxes, size and the
// matrix from page space to the rotated, cropped view.
#pragma once

#include <cstdint>

#include "base/geometry/affine.h"
#include "base/geometry/box_f.h"
#include "pdf/page/object_host.h"

class CPDF_ParsedPage final : public CPDF_ObjectHost {
 public:
  CPDF_ParsedPage() = default;

  // Without a dictionary the page is 100 × 100 with no resources.
  void BindPage(CPDF_Doc* doc, CPDF_DictObj* pageDict);

  float Width() const { return width_; }
  float Height() const { return height_; }
  // 0..3 quarter turns clockwise.
  int32_t Rotation() const { return rotation_; }
  const CQZ_BoxF& MediaBox() const { return mediaBox_; }
  // Equal to BBox().
  const CQZ_BoxF& CropBox() const { return bbox_; }
  const CQZ_Affine& PageMatrix() const { return pageMatrix_; }

 private:
  float width_ = 0;
  float height_ = 0;
  int32_t rotation_ = 0;
  CQZ_BoxF mediaBox_;
  CQZ_Affine pageMatrix_;
};

// The value of `key` on `node` or, when missing, on the nearest ancestor that has it (at most
// kMaxInheritParents ancestors; a node that is its own parent ends the search). References
// followed; none when missing.
CPDF_Obj* InheritedAttribute(const CPDF_DictObj* node, CQZ_ByteView key);
