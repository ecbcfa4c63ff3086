// Streaming hexadecimal.
#pragma once

#include "pdf/parser/filters/data_filter.h"

class CPDF_AsciiHexFilter final : public CQZ_DataFilter {
 protected:
  uint32_t Feed(const uint8_t* src, uint32_t size, CQZ_GrowBuf& out) override;
  // Data that end without ">" still give a pending high digit, as the whole-buffer decoder does.
  void Drain(CQZ_GrowBuf& out) override;

 private:
  void FlushHigh(CQZ_GrowBuf& out);

  int high_ = -1;  // pending high digit, -1 when none
};
