// The five shared graphic-state records a page object (and the parser's current state) points
// to. Holders share records; every change goes through copy on write.
#pragma once

#include "base/mem_mgr.h"
#include "pdf/page/clip_data.h"
#include "pdf/page/color_value.h"
#include "pdf/page/cow_ref.h"
#include "pdf/page/ext_params.h"
#include "pdf/page/stroke_params.h"
#include "pdf/page/text_params.h"

class CPDF_GraphicStates : public CQZ_Object {
 public:
  // Shares every record of `other`.
  void CopyStates(const CPDF_GraphicStates& other) { *this = other; }

  CPDF_CowRef<CPDF_ClipData> clipData;
  CPDF_CowRef<CPDF_StrokeParams> strokeParams;
  CPDF_CowRef<CPDF_ColorPair> colorPair;
  CPDF_CowRef<CPDF_TextParams> textParams;
  CPDF_CowRef<CPDF_ExtParams> extParams;
};
