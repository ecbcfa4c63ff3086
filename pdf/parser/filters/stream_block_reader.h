// A stream's data read in blocks: decryption and the streaming filter chain decode it piece by
// piece, so a large stream is never held whole.
#pragma once

#include <cstdint>
#include <memory>

#include "base/grow_buf.h"
#include "base/mem_mgr.h"
#include "pdf/parser/filters/data_filter.h"

class CPDF_StreamObj;

class CPDF_StreamBlockReader {
 public:
  // Decrypts when the stream has a crypto handler and, unless `raw`, decodes through the
  // filters of its `Filter` entry. The stream must outlive the reader.
  CPDF_StreamBlockReader(const CPDF_StreamObj* stream, bool raw);
  CPDF_StreamBlockReader(const CPDF_StreamBlockReader&) = delete;
  CPDF_StreamBlockReader& operator=(const CPDF_StreamBlockReader&) = delete;

  // Copies up to `count` further bytes into `buffer` and answers how many; fewer than asked
  // only at the end of the data. A raw read that fails answers 0. Decoded data end after
  // kCodecMaxDecodedSize bytes, the reader's cap on every decoded stream.
  uint32_t ReadDecoded(uint8_t* buffer, uint32_t count);
  // Whether the decoded data went on past the cap (the reader's or a filter's), so that what
  // was read is not the whole.
  bool HitLimit() const { return hitLimit_; }
  uint64_t DecodedBytes() const { return handedOut_; }

 private:
  // Runs the chain until `count` decoded bytes are held or the data have ended. False when a
  // raw read fails.
  bool Fill(uint32_t count);
  uint64_t Held() const { return decoded_.GetSize() - decodedStart_; }

  const CPDF_StreamObj* stream_;
  std::unique_ptr<CQZ_DataFilter> chain_;
  uint64_t rawPos_ = 0;
  CQZ_UniqueBlock<uint8_t> piece_;  // the raw piece being fed
  CQZ_GrowBuf decoded_;             // decoded bytes not handed out yet, from decodedStart_
  size_t decodedStart_ = 0;
  bool finished_ = false;
  bool decodes_ = false;  // through filters, so bounded by the cap
  uint64_t handedOut_ = 0;
  bool hitLimit_ = false;
};
