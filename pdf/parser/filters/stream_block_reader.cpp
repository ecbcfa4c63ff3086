/*
 * Hands out a stream's data in blocks of the caller's size. Without a chain, ReadDecoded copies
 * raw bytes straight to the caller; otherwise Fill pushes raw pieces through the chain into
 * decoded_, and ReadDecoded serves from there. rawPos_ follows the stored bytes and handedOut_ the
 * chain's output, so the two advance independently.
 */
#include "pdf/parser/filters/stream_block_reader.h"

#include <algorithm>
#include <cstring>

#include "pdf/modules/codec_limits.h"
#include "pdf/objects/stream_object.h"
#include "pdf/parser/filters/decrypt_filter.h"
#include "pdf/parser/filters/filter_chain.h"
#include "pdf/parser/filters/filter_limits.h"

CPDF_StreamBlockReader::CPDF_StreamBlockReader(const CPDF_StreamObj* stream, bool raw)
    : stream_(stream), decoded_(kFilterPieceSize) {
  if (!stream) return;
  // Decryption has to head the chain, because the filters expect the decrypted bytes.
  if (CPDF_CryptoHandler* crypto = stream->CryptoHandler())
    chain_.reset(new CPDF_DecryptFilter(crypto, stream->ObjNum(), stream->Generation()));
  if (raw) return;
  std::unique_ptr<CQZ_DataFilter> filters = CreateFilterChain(stream->Dict());
  if (!filters) return;
  // Set only when there are filters to run, so raw or merely decrypted data are not bounded by the
  // cap.
  decodes_ = true;
  if (chain_)
    chain_->Append(std::move(filters));
  else
    chain_ = std::move(filters);
}

uint32_t CPDF_StreamBlockReader::ReadDecoded(uint8_t* buffer, uint32_t count) {
  if (!stream_) return 0;
  if (!chain_) {
    const uint64_t left = stream_->RawSize() - rawPos_;
    const uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(count, left));
    if (!stream_->ReadRaw(rawPos_, buffer, n)) return 0;
    rawPos_ += n;
    return n;
  }
  if (decodes_) {
    const uint64_t left = kCodecMaxDecodedSize - handedOut_;
    // With 10 bytes left to the cap and 4096 asked for, 11 are requested: if all 11 arrive,
    // hitLimit_ is set and 10 are handed out.
    if (left < count) {
      // One byte more than the cap tells a stream that ends there from one that goes on.
      if (!Fill(static_cast<uint32_t>(left) + 1)) return 0;
      if (Held() > left) hitLimit_ = true;
      count = static_cast<uint32_t>(left);
    }
  }
  if (!Fill(count)) return 0;
  if (chain_->ChainHitLimit()) hitLimit_ = true;
  const uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(count, Held()));
  if (n == 0) return 0;
  handedOut_ += n;
  std::memcpy(buffer, decoded_.Data() + decodedStart_, n);
  decodedStart_ += n;
  if (decodedStart_ == decoded_.GetSize()) {
    decoded_.Clear();
    decodedStart_ = 0;
  } else if (decodedStart_ >= Held()) {
    // Moving the rest down only once it is no larger than what was handed out keeps the copying
    // linear in the stream size.
    std::memmove(decoded_.Data(), decoded_.Data() + decodedStart_, Held());
    decoded_.Resize(Held());
    decodedStart_ = 0;
  }
  return n;
}

bool CPDF_StreamBlockReader::Fill(uint32_t count) {
  while (Held() < count && !finished_) {
    // Held-back output is drawn off before more raw data are read, which keeps the filters'
    // pending input small.
    if (!chain_->ChainNeedsInput() && !chain_->ChainHasError()) {
      // Filters still hold input: an empty piece lets them emit more.
      chain_->FeedChain(nullptr, 0, decoded_);
      continue;
    }
    const uint64_t left = stream_->RawSize() - rawPos_;
    // A chain that has reached its end stops the reading even when raw bytes remain.
    if (left == 0 || chain_->AtEnd()) {
      chain_->DrainChain(decoded_);
      finished_ = true;
      break;
    }
    if (!piece_) {
      piece_.reset(QZ_AllocN<uint8_t>(kFilterPieceSize, kQZ_AllocMayFail));
      if (!piece_) return false;
    }
    const uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(kFilterPieceSize, left));
    if (!stream_->ReadRaw(rawPos_, piece_.get(), n)) return false;
    rawPos_ += n;
    // Restarts the filters' output counts, so a run-length filter's limit applies to each raw
    // piece and not to the whole stream.
    chain_->ResetChainCounts();
    chain_->FeedChain(piece_.get(), n, decoded_);
  }
  return true;
}
