// Streaming LZW, fed bit by bit across calls.
#pragma once

#include "pdf/modules/lzw_decoder.h"
#include "pdf/parser/filters/data_filter.h"

class CPDF_LzwFilter final : public CQZ_DataFilter {
 public:
  explicit CPDF_LzwFilter(bool earlyChange) : decoder_(earlyChange) {}

 protected:
  uint32_t Feed(const uint8_t* src, uint32_t size, CQZ_GrowBuf& out) override;

 private:
  CCodec_LzwDecoder decoder_;
};
