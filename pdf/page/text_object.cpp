#include "pdf/page/text_object.h"

#include <algorithm>
#include <cmath>

void CPDF_TextObject::SetItems(std::vector<uint32_t> codes, const std::vector<float>& kernings) {
  while (!codes.empty() && codes.front() == kKerningMarker) codes.erase(codes.begin());
  codes_ = std::move(codes);
  positions_.assign(codes_.size() > 1 ? codes_.size() - 1 : 0, 0.0f);
  for (size_t i = 1; i < codes_.size(); ++i) {
    if (codes_[i] == kKerningMarker && i - 1 < kernings.size()) positions_[i - 1] = kernings[i - 1];
  }
}

void CPDF_TextObject::ComputeBox(float fontSize, float charSpace, float wordSpace,
                                 float horzScale, float* advanceX, float* advanceY) {
  *advanceX = 0;
  *advanceY = 0;
  const CPDF_TextParams* text = textParams.Get();
  const CQZ_Affine matrix =
      text ? text->TextMatrix(originX_, originY_) : CQZ_Affine(1, 0, 0, 1, originX_, originY_);
  CPDF_Font* font = text ? text->font.Get() : nullptr;
  if (!font || codes_.empty()) {
    SetBox(CQZ_BoxF(originX_, originX_, originY_, originY_));
    return;
  }
  const bool vertical = font->IsCid() && font->IsVertical();
  const bool spaceTakesWordSpacing = !font->IsCid() || font->IsSpaceOneByte();
  const float scale = fontSize / 1000;
  // Extents along the line of writing in text space; across it in thousandths until the end.
  float alongMin = 0, alongMax = 0, acrossMin = 0, acrossMax = 0;
  bool any = false;
  const auto extend = [&](float along0, float along1, float across0, float across1) {
    const float lo = std::min(along0, along1), hi = std::max(along0, along1);
    const float lo2 = std::min(across0, across1), hi2 = std::max(across0, across1);
    if (!any) {
      alongMin = lo, alongMax = hi, acrossMin = lo2, acrossMax = hi2;
      any = true;
      return;
    }
    alongMin = std::min(alongMin, lo), alongMax = std::max(alongMax, hi);
    acrossMin = std::min(acrossMin, lo2), acrossMax = std::max(acrossMax, hi2);
  };
  float pos = 0;
  for (size_t i = 0; i < codes_.size(); ++i) {
    const uint32_t code = codes_[i];
    if (code == kKerningMarker) {
      pos -= positions_[i - 1] * scale;
      continue;
    }
    if (i > 0) positions_[i - 1] = pos;
    const CPDF_GlyphBox glyph = font->CharBox(code);
    if (vertical) {
      const uint16_t cid = font->CidFromCode(code);
      int16_t vx = 0, vy = 0;
      font->VerticalOrigin(cid, vx, vy);
      extend(pos + static_cast<float>(glyph.bottom - vy) * scale,
             pos + static_cast<float>(glyph.top - vy) * scale, static_cast<float>(glyph.left - vx),
             static_cast<float>(glyph.right - vx));
      pos += static_cast<float>(font->VerticalAdvance(cid)) * scale;
    } else {
      extend(pos + static_cast<float>(glyph.left) * scale,
             pos + static_cast<float>(glyph.right) * scale, static_cast<float>(glyph.bottom),
             static_cast<float>(glyph.top));
      pos += static_cast<float>(font->CharWidth(code)) * scale;
    }
    if (code == 32 && spaceTakesWordSpacing) pos += wordSpace;
    pos += charSpace;
  }
  acrossMin *= scale;
  acrossMax *= scale;
  CQZ_BoxF box;
  if (vertical) {
    box = CQZ_BoxF(std::min(acrossMin, acrossMax), std::max(acrossMin, acrossMax), alongMin,
                   alongMax);
    *advanceY = pos;
  } else {
    box = CQZ_BoxF(alongMin, alongMax, std::min(acrossMin, acrossMax),
                   std::max(acrossMin, acrossMax));
    *advanceX = horzScale * pos;
  }
  box = matrix.TransformBox(box);
  if (IsStrokingTextMode(text->renderMode)) {
    // Half the line width reaches out of the outline; the width is in user space, so it
    // grows with the CTM it was stroked under.
    const CPDF_StrokeParams* stroke = strokeParams.Get();
    const float width = std::fabs(stroke ? stroke->lineWidth : 1.0f);
    const CQZ_Affine ctm(text->strokeCtm[0], text->strokeCtm[2], text->strokeCtm[1],
                         text->strokeCtm[3], 0, 0);
    const float grow = width / 2 * std::max({1.0f, ctm.XUnit(), ctm.YUnit()});
    box = CQZ_BoxF(box.left - grow, box.right + grow, box.bottom - grow, box.top + grow);
  }
  SetBox(box);
}

void CPDF_TextObject::RecomputeBox() {
  const CPDF_TextParams* text = textParams.Get();
  float advanceX = 0, advanceY = 0;
  if (text) {
    ComputeBox(text->fontSize, text->charSpace, text->wordSpace, 1, &advanceX, &advanceY);
  } else {
    ComputeBox(1, 0, 0, 1, &advanceX, &advanceY);
  }
}

void CPDF_TextObject::ApplyMatrix(const CQZ_Affine& m) {
  const CPDF_TextParams* text = textParams.Get();
  CQZ_Affine combined =
      text ? text->TextMatrix(originX_, originY_) : CQZ_Affine(1, 0, 0, 1, originX_, originY_);
  combined.Concat(m);
  if (CPDF_TextParams* writable = textParams.GetWritable()) writable->SetLinear(combined);
  SetOrigin(combined.e, combined.f);
  RecomputeBox();
}

void CPDF_TextObject::CopyKindData(const CPDF_PageObject& other) {
  const auto& from = static_cast<const CPDF_TextObject&>(other);
  originX_ = from.originX_;
  originY_ = from.originY_;
  codes_ = from.codes_;
  positions_ = from.positions_;
}
