/*
 * Passes each input piece to the crypto handler under one context, opened by the first Feed and
 * closed by Drain or, if the filter is destroyed earlier, by the destructor.
 */
#include "pdf/parser/filters/decrypt_filter.h"

#include "base/byte_view.h"
#include "base/grow_buf.h"

CPDF_DecryptFilter::~CPDF_DecryptFilter() {
  if (context_) {
    CQZ_GrowBuf scratch;
    handler_->DecryptEnd(std::move(context_), scratch);
  }
}

uint32_t CPDF_DecryptFilter::Feed(const uint8_t* src, uint32_t size, CQZ_GrowBuf& out) {
  if (!started_) {
    // The context starts with the first data, for the stream's number and generation.
    started_ = true;
    context_ = handler_->DecryptBegin(objnum_, gen_);
  }
  if (!context_) {
    RaiseError();
    return 0;
  }
  if (size > 0 &&
      !handler_->DecryptChunk(context_.get(), CQZ_ByteView(src, static_cast<int>(size)), out))
    RaiseError();
  return size;
}

void CPDF_DecryptFilter::Drain(CQZ_GrowBuf& out) {
  // A stream without data still opens a context, so that DecryptEnd runs for it too. If opening
  // fails, Feed has raised the error and the next line is skipped.
  if (!started_) Feed(nullptr, 0, out);
  if (context_ && !handler_->DecryptEnd(std::move(context_), out)) RaiseError();
}
