/*
 * Runs a chain of decoders in which each filter writes into its own output_ buffer and hands that
 * piece to its successor, the last one writing to the caller's buffer. Input that Feed leaves, or
 * that arrives while the successor is busy, waits in held_, and needsInput_ tells the predecessor
 * whether to decode or hold. FeedChain is called per piece and DrainChain once after the last.
 * Errors, limits and the end of data are kept per filter and combined by the chain queries.
 */
#include "pdf/parser/filters/data_filter.h"

#include <cstring>

#include "pdf/parser/filters/filter_limits.h"

CQZ_DataFilter::CQZ_DataFilter() : output_(kFilterPieceSize) {}

CQZ_DataFilter::~CQZ_DataFilter() = default;

void CQZ_DataFilter::Drain(CQZ_GrowBuf&) {}

void CQZ_DataFilter::ResetCount() {}

void CQZ_DataFilter::Append(std::unique_ptr<CQZ_DataFilter> filter) {
  CQZ_DataFilter* tail = this;
  while (tail->next_) tail = tail->next_.get();
  tail->next_ = std::move(filter);
}

void CQZ_DataFilter::FeedChain(const uint8_t* src, uint32_t size, CQZ_GrowBuf& dest) {
  if (!next_) {
    if (!eod_) {
      position_ += size;
      Process(src, size, dest);
    }
    return;
  }
  output_.Clear();
  if (!eod_) {
    position_ += size;
    // The end moves up one filter per call: when the last of three has ended, the middle one ends
    // on the next call and the first on the one after.
    if (next_->eod_) {
      // The successor takes nothing more, so nothing this filter could produce would be used.
      EndData();
      DropHeld();
    } else if (next_->needsInput_) {
      Process(src, size, output_);
    } else {
      Hold(src, size);
    }
  }
  next_->FeedChain(output_.Data(), static_cast<uint32_t>(output_.GetSize()), dest);
}

void CQZ_DataFilter::DrainChain(CQZ_GrowBuf& dest) {
  CQZ_GrowBuf& out = next_ ? output_ : dest;
  if (next_) output_.Clear();
  if (!eod_) {
    Flush(out);
    // Drain is skipped if flushing the held bytes already reached the end of the data.
    if (!eod_) Drain(out);
    EndData();
  }
  DropHeld();
  if (next_) {
    next_->FeedChain(output_.Data(), static_cast<uint32_t>(output_.GetSize()), dest);
    next_->DrainChain(dest);
  }
}

void CQZ_DataFilter::ResetChainCounts() {
  for (CQZ_DataFilter* filter = this; filter; filter = filter->next_.get()) filter->ResetCount();
}

bool CQZ_DataFilter::ChainNeedsInput() const {
  for (const CQZ_DataFilter* filter = this; filter; filter = filter->next_.get())
    if (!filter->needsInput_) return false;
  return true;
}

bool CQZ_DataFilter::ChainHasError() const {
  for (const CQZ_DataFilter* filter = this; filter; filter = filter->next_.get())
    if (filter->error_) return true;
  return false;
}

// A limit also counts as an error, so ChainHasError is true whenever this is.
bool CQZ_DataFilter::ChainHitLimit() const {
  for (const CQZ_DataFilter* filter = this; filter; filter = filter->next_.get())
    if (filter->limit_) return true;
  return false;
}

bool CQZ_DataFilter::ChainAtEnd() const {
  for (const CQZ_DataFilter* filter = this; filter; filter = filter->next_.get())
    if (!filter->eod_) return false;
  return true;
}

void CQZ_DataFilter::Process(const uint8_t* src, uint32_t size, CQZ_GrowBuf& out) {
  const bool fromHeld = held_.GetSize() > heldStart_;
  // New bytes go behind the held ones so that Feed sees the input in order.
  if (fromHeld) Hold(src, size);
  if (eod_) return;
  const uint8_t* input = fromHeld ? held_.Data() + heldStart_ : src;
  const uint32_t count = fromHeld ? static_cast<uint32_t>(held_.GetSize() - heldStart_) : size;
  // count can be 0 when the predecessor passed on an empty piece and nothing is held, so Feed has
  // to accept that.
  const uint32_t used = Feed(input, count, out);
  if (eod_) {
    // Held bytes were counted when they arrived, so all unused ones are taken back: with 10 held,
    // 5 new and 8 used, position_ drops by 7.
    position_ -= count - used;
    DropHeld();
    return;
  }
  if (fromHeld) {
    heldStart_ += used;
    if (heldStart_ == held_.GetSize()) DropHeld();
  } else if (used < count) {
    Hold(src + used, count - used);
  }
  needsInput_ = held_.GetSize() == heldStart_;
}

void CQZ_DataFilter::Hold(const uint8_t* src, uint32_t size) {
  if (size == 0) return;
  // Process only advances heldStart_; the used bytes are removed here, before appending, so the
  // buffer does not keep growing.
  if (heldStart_ > 0) {
    const size_t remaining = held_.GetSize() - heldStart_;
    std::memmove(held_.Data(), held_.Data() + heldStart_, remaining);
    held_.Resize(remaining);
    heldStart_ = 0;
  }
  if (!held_.AppendBytes(src, size)) {
    RaiseLimit();
    DropHeld();
    return;
  }
  needsInput_ = false;
}

void CQZ_DataFilter::Flush(CQZ_GrowBuf& out) {
  while (!eod_ && held_.GetSize() > heldStart_) {
    const size_t heldBefore = held_.GetSize() - heldStart_;
    const size_t outBefore = out.GetSize();
    Process(nullptr, 0, out);
    // Every Feed uses input or produces output; one that does neither would never finish.
    if (held_.GetSize() - heldStart_ == heldBefore && out.GetSize() == outBefore) break;
  }
}

void CQZ_DataFilter::DropHeld() {
  held_.Clear();
  heldStart_ = 0;
  // An ended filter must not look busy, or ChainNeedsInput would stay false.
  needsInput_ = true;
}
