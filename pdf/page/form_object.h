// A form XObject drawn with `Do`: its own content and the matrix it is drawn with.
#pragma once

#include <memory>

#include "pdf/page/form_content.h"
#include "pdf/page/page_object.h"

class CPDF_FormObject final : public CPDF_PageObject {
 public:
  CPDF_FormObject() : CPDF_PageObject(PageObjectKind::kForm) {}

  void ApplyMatrix(const CQZ_Affine& m) override;
  void CopyKindData(const CPDF_PageObject& other) override;

  CPDF_FormContent* Content() const { return content_.get(); }
  void SetContent(std::unique_ptr<CPDF_FormContent> content) { content_ = std::move(content); }
  const CQZ_Affine& Matrix() const { return matrix_; }
  void SetMatrix(const CQZ_Affine& m) { matrix_ = m; }

  // The content's objects under the form matrix.
  void ComputeBox();

 private:
  std::unique_ptr<CPDF_FormContent> content_;
  CQZ_Affine matrix_;
};
