// Streaming filters: a chain of decoders, each feeding the next, that decodes a stream piece by
// piece so that large streams are never held whole.
#pragma once

#include <cstdint>
#include <memory>

#include "base/grow_buf.h"
#include "base/mem_mgr.h"

class CQZ_DataFilter : public CQZ_Object {
 public:
  virtual ~CQZ_DataFilter();
  CQZ_DataFilter(const CQZ_DataFilter&) = delete;
  CQZ_DataFilter& operator=(const CQZ_DataFilter&) = delete;

  // Appends `filter` (with its own successors) at the end of this chain.
  void Append(std::unique_ptr<CQZ_DataFilter> filter);
  CQZ_DataFilter* Next() const { return next_.get(); }

  // Feeds `size` input bytes through the chain; the last filter appends to `dest`. A filter
  // decodes only while its successor asks for input; otherwise it keeps the bytes, and the
  // successor gets an empty piece so that it can go on with what it holds. A filter that has
  // seen the end of its data takes no more.
  void FeedChain(const uint8_t* src, uint32_t size, CQZ_GrowBuf& dest);
  // Ends the data: every filter emits what it still holds into its successor, in order, and is
  // then at its end.
  void DrainChain(CQZ_GrowBuf& dest);
  // Clears the per-run counters of every filter of the chain.
  void ResetChainCounts();

  // Every filter of the chain asks for input (holds nothing it has not turned into output).
  bool ChainNeedsInput() const;
  bool ChainHasError() const;
  // Some filter of the chain ended at an output cap or for want of memory: its data went on.
  bool ChainHitLimit() const;
  // Every filter of the chain has seen the end of its data.
  bool ChainAtEnd() const;

  bool AtEnd() const { return eod_; }
  bool NeedsInput() const { return needsInput_; }
  bool HasError() const { return error_; }
  // Input bytes taken, less those left unused after the end of the data.
  uint64_t Position() const { return position_; }

 protected:
  CQZ_DataFilter();

  // Decodes from src into out and answers the bytes used; the base keeps the rest for the next
  // call. A filter may stop early once it has produced kFilterPieceSize bytes in one call.
  virtual uint32_t Feed(const uint8_t* src, uint32_t size, CQZ_GrowBuf& out) = 0;
  // Emits what is still held at the end of the input.
  virtual void Drain(CQZ_GrowBuf& out);
  // Clears per-run counters.
  virtual void ResetCount();

  // The end of the data was found; input after it is not used.
  void EndData() { eod_ = true; }
  // The data cannot be decoded further: the filter ends with what it produced.
  void RaiseError() {
    error_ = true;
    eod_ = true;
  }
  // The data go on, but past a cap or beyond the memory at hand: the filter ends there.
  void RaiseLimit() {
    RaiseError();
    limit_ = true;
  }

 private:
  // Decodes held input followed by src into out, keeping what Feed leaves.
  void Process(const uint8_t* src, uint32_t size, CQZ_GrowBuf& out);
  // Keeps src for later.
  void Hold(const uint8_t* src, uint32_t size);
  // Decodes everything still held, without pausing.
  void Flush(CQZ_GrowBuf& out);
  // Drops held input once the data have ended.
  void DropHeld();

  bool eod_ = false;
  uint64_t position_ = 0;
  std::unique_ptr<CQZ_DataFilter> next_;
  bool needsInput_ = true;
  CQZ_GrowBuf output_;
  bool error_ = false;
  bool limit_ = false;
  // Input taken but not used yet: bytes from heldStart_ on.
  CQZ_GrowBuf held_;
  size_t heldStart_ = 0;
};
