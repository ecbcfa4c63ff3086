// Borrowed UTF-16 text: pointer and length in 16-bit units, never owning storage.
#pragma once

#include "base/text_view_base.h"

class CQZ_WideView : public CQZ_TextViewBase<CQZ_WideView, char16_t> {
 public:
  using CQZ_TextViewBase::CQZ_TextViewBase;
};
