// An image XObject or inline image drawn into the unit square mapped by its matrix.
#pragma once

#include "base/retain_ptr.h"
#include "pdf/images/page_image.h"
#include "pdf/page/page_object.h"

class CPDF_ImageObject final : public CPDF_PageObject {
 public:
  CPDF_ImageObject() : CPDF_PageObject(PageObjectKind::kImage) {}

  void ApplyMatrix(const CQZ_Affine& m) override;
  // Shares the other's image: images, inline ones included, are reference counted and never
  // changed once made.
  void CopyKindData(const CPDF_PageObject& other) override;

  CPDF_PageImage* Image() const { return image_.Get(); }
  void SetImage(CQZ_RetainPtr<CPDF_PageImage> image) { image_ = std::move(image); }
  const CQZ_Affine& Matrix() const { return matrix_; }
  void SetMatrix(const CQZ_Affine& m) { matrix_ = m; }

  // The unit square under the matrix.
  void ComputeBox();

 private:
  CQZ_RetainPtr<CPDF_PageImage> image_;
  CQZ_Affine matrix_;
};
