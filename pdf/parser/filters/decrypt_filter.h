// Streaming decryption of one stream's data through the document's crypto handler.
#pragma once

#include <cstdint>
#include <memory>

#include "pdf/parser/crypto/crypto_handler.h"
#include "pdf/parser/filters/data_filter.h"

class CPDF_DecryptFilter final : public CQZ_DataFilter {
 public:
  // `handler` must outlive the filter.
  CPDF_DecryptFilter(CPDF_CryptoHandler* handler, uint32_t objnum, uint32_t gen)
      : handler_(handler), objnum_(objnum), gen_(gen) {}
  // A context still open is finished (its output dropped) so the handler can release it.
  ~CPDF_DecryptFilter() override;

 protected:
  uint32_t Feed(const uint8_t* src, uint32_t size, CQZ_GrowBuf& out) override;
  void Drain(CQZ_GrowBuf& out) override;

 private:
  CPDF_CryptoHandler* handler_;
  uint32_t objnum_;
  uint32_t gen_;
  bool started_ = false;
  std::unique_ptr<CPDF_CryptoContext> context_;
};
