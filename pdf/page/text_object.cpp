/*
 * Lays out one shown string, turning character codes and kerning markers into offsets along the
 * baseline, a bounding box and an advance. SetItems starts a new item list and discards the code
 * lengths and flow, so those are set after it. ComputeBox then fills in the characters' offsets
 * from the font and the text record. ApplyMatrix changes that record and the origin, then has
 * RecomputeBox repeat the layout.
 */
#include "pdf/page/text_object.h"

#include <algorithm>
#include <cmath>

#include "pdf/objects/pdf_number_text.h"

void CPDF_TextObject::SetItems(std::vector<uint32_t> codes, const std::vector<float>& kernings) {
  while (!codes.empty() && codes.front() == kKerningMarker) codes.erase(codes.begin());
  codes_ = std::move(codes);
  codeBytes_.clear();
  hasFlow_ = false;
  // Item i uses slot i - 1, as item 0 is at offset 0. Characters' slots stay 0 until ComputeBox
  // runs, and so does a marker's slot when kernings is too short.
  positions_.assign(codes_.size() > 1 ? codes_.size() - 1 : 0, 0.0f);
  for (size_t i = 1; i < codes_.size(); ++i) {
    if (codes_[i] == kKerningMarker && i - 1 < kernings.size()) positions_[i - 1] = kernings[i - 1];
  }
}

void CPDF_TextObject::SetCodeBytes(std::vector<uint8_t> bytes) {
  // The count must match the items left after SetItems dropped leading markers; on a mismatch the
  // earlier lengths stay.
  if (bytes.size() == codes_.size()) codeBytes_ = std::move(bytes);
}

void CPDF_TextObject::ComputeBox(double fontSize, double charSpace, double wordSpace,
                                 double horzScale, double* advanceX, double* advanceY,
                                 CPDF_TextPoint* point) {
  *advanceX = 0;
  *advanceY = 0;
  const CPDF_TextParams* text = textParams.Get();
  const CQZ_Affine matrix =
      text ? text->TextMatrix(originX_, originY_) : CQZ_Affine(1, 0, 0, 1, originX_, originY_);
  CPDF_Font* font = text ? text->font.Get() : nullptr;
  // On this path the stored offsets are not updated and the point does not move.
  if (!font || codes_.empty()) {
    const float x = static_cast<float>(originX_);
    const float y = static_cast<float>(originY_);
    SetBox(CQZ_BoxF(x, x, y, y));
    return;
  }
  const bool vertical = font->IsCid() && font->IsVertical();
  const bool spaceTakesWordSpacing = !font->IsCid() || font->IsSpaceOneByte();
  // Glyph metrics are thousandths of the font size: at size 12, a width of 500 advances 500 *
  // 0.012 = 6.
  const double scale = fontSize / 1000;
  // Extents along the line of writing in text space; across it in thousandths until the end.
  CQZ_BoxF extents;  // left/right along, bottom/top across
  bool any = false;
  const auto extend = [&extents, &any](double along0, double along1, int across0,
                                       int across1) {
    CQZ_BoxF glyph(static_cast<float>(along0), static_cast<float>(along1),
                   static_cast<float>(across0), static_cast<float>(across1));
    // A negative font size makes scale negative and swaps the two ends along the line.
    glyph.Normalize();
    if (any) {
      extents.ExtendTo(glyph.left, glyph.bottom);
      extents.ExtendTo(glyph.right, glyph.top);
    } else {
      // The first glyph replaces the default box; extending that box would pull in position 0 even
      // where no glyph reaches it.
      extents = glyph;
      any = true;
    }
  };
  // Each step also moves the point, by itself: a reader never sums the steps first.
  const auto step = [point, vertical, horzScale](double along) {
    if (!point) return;
    if (vertical)
      point->Move(0, along);
    else
      point->Move(along * horzScale, 0);
  };
  // In double: the advance moves the text position that later strings start from.
  double pos = 0;
  for (size_t i = 0; i < codes_.size(); ++i) {
    const uint32_t code = codes_[i];
    if (code == kKerningMarker) {
      // i is at least 1 here, since SetItems drops leading markers. At size 12, an amount of 250
      // moves pos back by 3.
      const double kerning = CPDF_NumberText::WidenReal(positions_[i - 1]) * scale;
      pos -= kerning;
      step(-kerning);
      continue;
    }
    // Stored before this glyph's own advance is added, so the offset marks where the glyph starts.
    if (i > 0) positions_[i - 1] = static_cast<float>(pos);
    const CPDF_GlyphBox glyph = font->CharBox(code);
    double width = 0;
    if (vertical) {
      const uint16_t cid = font->CidFromCode(code);
      int16_t vx = 0, vy = 0;
      font->VerticalOrigin(cid, vx, vy);
      // Vertical glyphs hang from their vertical origin: with vy 880, bottom -120, top 880 and
      // scale 0.012, the extent runs from pos - 12 to pos.
      extend(pos + (glyph.bottom - vy) * scale, pos + (glyph.top - vy) * scale, glyph.left - vx,
             glyph.right - vx);
      width = font->VerticalAdvance(cid) * scale;
    } else {
      extend(pos + glyph.left * scale, pos + glyph.right * scale, glyph.bottom, glyph.top);
      width = font->CharWidth(code) * scale;
    }
    const bool spaced = code == 32 && spaceTakesWordSpacing;
    pos += width;
    if (spaced) pos += wordSpace;
    pos += charSpace;
    step(width + charSpace + (spaced ? wordSpace : 0));
  }
  CQZ_BoxF across(static_cast<float>(extents.bottom * scale),
                  static_cast<float>(extents.top * scale), 0, 0);
  across.Normalize();
  CQZ_BoxF box;
  if (vertical) {
    box = CQZ_BoxF(across.left, across.right, extents.left, extents.right);
    *advanceY = pos;
  } else {
    box = CQZ_BoxF(extents.left, extents.right, across.left, across.right);
    *advanceX = horzScale * pos;
  }
  // The box leaves horzScale out; it only affects the advance and the point.
  box = matrix.TransformBox(box);
  if (IsStrokingTextMode(text->PaintMode())) {
    // Half the line width reaches out of the outline; the width is in user space, so it
    // grows with the CTM it was stroked under.
    const CPDF_StrokeParams* stroke = strokeParams.Get();
    const float width = std::fabs(stroke ? stroke->lineWidth : 1.0f);
    // strokeCtm is stored as a, c, b, d while the constructor takes a, b, c, d, hence the swapped
    // middle indices.
    const CQZ_Affine ctm(text->strokeCtm[0], text->strokeCtm[2], text->strokeCtm[1],
                         text->strokeCtm[3], 0, 0);
    // The factor never drops below 1: a line width of 2 grows the box by 3 under a CTM scaling by
    // 3, but still by 1 under one scaling by 0.5.
    const float grow = width / 2 * std::max({1.0f, ctm.XUnit(), ctm.YUnit()});
    box = CQZ_BoxF(box.left - grow, box.right + grow, box.bottom - grow, box.top + grow);
  }
  SetBox(box);
}

// Passing 1 as the horizontal scale changes neither box nor offsets, and the advances it would
// affect are discarded here.
void CPDF_TextObject::RecomputeBox() {
  const CPDF_TextParams* text = textParams.Get();
  double advanceX = 0, advanceY = 0;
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
  // The text keeps its user-space matrix and origin; it is the CTM that moves.
  if (CPDF_TextParams* writable = textParams.GetWritable()) {
    writable->SetLinear(combined);
    writable->ctm.Concat(m);
    // The recorded steps no longer multiply out to the changed ctm, so they are marked unknown.
    writable->ctmSteps.reset();
    writable->ctmStepsKnown = false;
  }
  // The origin must be set before the box is recomputed, because ComputeBox takes its translation
  // from it.
  SetOrigin(combined.e, combined.f);
  RecomputeBox();
}

void CPDF_TextObject::CopyKindData(const CPDF_PageObject& other) {
  // The caller must pass another text object; the cast does not check the kind.
  const auto& from = static_cast<const CPDF_TextObject&>(other);
  originX_ = from.originX_;
  originY_ = from.originY_;
  userOriginX_ = from.userOriginX_;
  userOriginY_ = from.userOriginY_;
  flow_ = from.flow_;
  hasFlow_ = from.hasFlow_;
  codes_ = from.codes_;
  codeBytes_ = from.codeBytes_;
  positions_ = from.positions_;
}
