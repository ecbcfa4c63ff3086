// Streaming ASCII base-85.
#pragma once

#include "pdf/parser/filters/data_filter.h"

class CPDF_Ascii85Filter final : public CQZ_DataFilter {
 protected:
  uint32_t Feed(const uint8_t* src, uint32_t size, CQZ_GrowBuf& out) override;
  // Data that end without "~>" still give their last partial group, as the whole-buffer
  // decoder does.
  void Drain(CQZ_GrowBuf& out) override;

 private:
  enum class State { kBetweenGroups, kInGroup, kAfterTilde };

  // Emits a partial group of 2..4 digits, padded with "u", as one byte less.
  void FlushGroup(CQZ_GrowBuf& out);
  void PutBytes(CQZ_GrowBuf& out, uint32_t value, int count);

  State state_ = State::kBetweenGroups;
  uint32_t value_ = 0;
  int count_ = 0;
};
