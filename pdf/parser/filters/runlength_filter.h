// Streaming run-length decoding.
#pragma once

#include "pdf/parser/filters/data_filter.h"

class CPDF_RunLenFilter final : public CQZ_DataFilter {
 protected:
  // Returns early once a call has produced kFilterPieceSize bytes; raises the error once one run
  // (between ResetCount calls) has produced kRunLengthMaxOutput bytes.
  uint32_t Feed(const uint8_t* src, uint32_t size, CQZ_GrowBuf& out) override;
  // A run cut short by the end of the data is completed with zeros.
  void Drain(CQZ_GrowBuf& out) override;
  void ResetCount() override { total_ = 0; }

 private:
  enum class State { kLength, kLiteral, kRepeat };

  bool Put(CQZ_GrowBuf& out, const uint8_t* bytes, uint32_t count);
  bool PutRepeat(CQZ_GrowBuf& out, uint8_t byte, uint32_t count);
  // Counts an append; a failed one, or reaching the run's limit, raises the error.
  bool Counted(bool appended, uint32_t count);

  State state_ = State::kLength;
  uint32_t remaining_ = 0;  // bytes of the current run still to come
  uint64_t total_ = 0;      // output of this run
};
