// Streaming PNG and TIFF predictors, one row at a time.
#pragma once

#include "base/grow_buf.h"
#include "pdf/modules/predictor.h"
#include "pdf/parser/filters/data_filter.h"

class CPDF_PredictorFilter final : public CQZ_DataFilter {
 public:
  // `valid` is false when the row geometry could not be formed; such a filter ends with an
  // error on its first input.
  CPDF_PredictorFilter(CodecPredictorMode mode, const CCodec_RowLayout& layout, bool valid);

 protected:
  uint32_t Feed(const uint8_t* src, uint32_t size, CQZ_GrowBuf& out) override;
  // A short last row is decoded as far as it goes, as the whole-buffer decoder does.
  void Drain(CQZ_GrowBuf& out) override;

 private:
  // Decodes the collected (possibly short) row and appends it.
  void EmitRow(CQZ_GrowBuf& out);

  CodecPredictorMode mode_;
  CCodec_RowLayout layout_;
  bool valid_;
  uint64_t fullRow_;  // bytes of one stored row, with the PNG tag byte
  // Rows grow with the data that arrive, so a huge declared row costs nothing up front.
  CQZ_GrowBuf row_;
  CQZ_GrowBuf previous_;
};
