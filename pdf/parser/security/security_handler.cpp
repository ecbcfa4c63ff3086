/*
 * Supplies the default behaviour of security handlers without named crypt filters: filter requests
 * fall back to the default key and to one shared crypto handler.
 */
#include "pdf/parser/security/security_handler.h"

#include "pdf/parser/crypto/crypto_handler.h"

CPDF_SecurityHandler::CPDF_SecurityHandler() = default;

CPDF_SecurityHandler::~CPDF_SecurityHandler() = default;

bool CPDF_SecurityHandler::AuthorizeFilter(CQZ_ByteView) {
  return true;
}

bool CPDF_SecurityHandler::FilterKey(CQZ_ByteView, CPDF_CryptKey& key) {
  return DefaultKey(key);
}

bool CPDF_SecurityHandler::MetadataEncrypted() const {
  return true;
}

CPDF_CryptoHandler* CPDF_SecurityHandler::FilterCryptoHandler(CQZ_ByteView) {
  if (!filterHandler_) {
    std::unique_ptr<CPDF_CryptoHandler> handler = NewCryptoHandler();
    // The handler is stored only after Init succeeds, so a failed attempt is repeated on the next
    // call.
    if (!handler || !handler->Init(nullptr, this))
      return nullptr;
    filterHandler_ = std::move(handler);
  }
  return filterHandler_.get();
}

CPDF_StandardSecurityHandler* CPDF_SecurityHandler::AsStandard() {
  return nullptr;
}
