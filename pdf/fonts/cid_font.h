// Type0 fonts over a CIDFontType0 or CIDFontType2 descendant: codes split by the CMap,
// widths and vertical metrics by CID, boxes from the descendant's `FontBBox`.
#pragma once

#include <cstdint>

#include "pdf/fonts/cid_metrics.h"
#include "pdf/fonts/cmap.h"
#include "pdf/fonts/font.h"

class CPDF_CidFont final : public CPDF_Font {
 public:
  // The font of a Type0 font dictionary; null when it has no descendant CIDFont.
  static CQZ_RetainPtr<CPDF_Font> Load(CPDF_DictObj* dict);

  explicit CPDF_CidFont(CPDF_DictObj* dict) : CPDF_Font(FontType::kCid, dict) {}

  int32_t CountCodes(CQZ_ByteView bytes) const override { return cmap_.CountCodes(bytes); }
  uint32_t NextCode(CQZ_ByteView bytes, size_t& offset) const override {
    return cmap_.NextCode(bytes, offset);
  }
  int32_t CodeLength(uint32_t code) const override { return cmap_.CodeLength(code); }
  void AppendCode(uint32_t code, CQZ_GrowBuf& out) const override { cmap_.AppendCode(code, out); }
  bool IsSpaceOneByte() const override { return cmap_.IsSpaceOneByte(); }
  int32_t CharWidth(uint32_t code) override;
  CPDF_GlyphBox CharBox(uint32_t code) override;

  bool IsVertical() const override { return cmap_.IsVertical(); }
  uint16_t CidFromCode(uint32_t code) const override { return cmap_.CidOf(code); }
  void VerticalOrigin(uint16_t cid, int16_t& vx, int16_t& vy) const override {
    metrics_.VerticalOrigin(cid, vx, vy);
  }
  int16_t VerticalAdvance(uint16_t cid) const override { return metrics_.VerticalAdvance(cid); }

 private:
  CPDF_CMap cmap_;
  CPDF_CidMetrics metrics_;
  CPDF_GlyphBox fontBox_;
  bool hasFontBox_ = false;
};
