// Streaming inflate.
#pragma once

#include <zlib.h>

#include "pdf/parser/filters/data_filter.h"

class CPDF_FlateFilter final : public CQZ_DataFilter {
 public:
  CPDF_FlateFilter();
  ~CPDF_FlateFilter() override;

 protected:
  uint32_t Feed(const uint8_t* src, uint32_t size, CQZ_GrowBuf& out) override;
  void Drain(CQZ_GrowBuf& out) override;

 private:
  // Inflates the stream's pending input into out, pausing after kFilterPieceSize bytes while
  // input is left when `pause` is set.
  void Inflate(CQZ_GrowBuf& out, bool pause);

  z_stream stream_ = {};
  bool ready_ = false;
};
