// Certificate security ("Adobe.PubSec" filter): the file key comes from a seed that one of the
// recipient envelopes yields to the user's own key pair.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>

#include "base/byte_view.h"
#include "pdf/parser/security/crypt_filter_table.h"
#include "pdf/parser/security/security_handler.h"

class CPDF_PubKeySecurityHandler final : public CPDF_SecurityHandler {
 public:
  static constexpr size_t kSeedBytes = 24;

  // Key pairs are read from CPDF_EnvelopeOpener::DefaultKeyFolder().
  CPDF_PubKeySecurityHandler();
  explicit CPDF_PubKeySecurityHandler(std::filesystem::path keyFolder);
  ~CPDF_PubKeySecurityHandler() override;

  // A seed the host obtained itself (at least 24 bytes); Setup then opens no envelope.
  bool SetSeed(CQZ_ByteView seed);

  bool Setup(IPDF_SecurityParser* parser, CPDF_DictObj* encryptDict) override;
  bool AuthorizeFilter(CQZ_ByteView filterName) override;
  uint32_t Permissions() const override { return static_cast<uint32_t>(permissions_); }
  bool IsOwner() const override { return false; }
  bool FilterKey(CQZ_ByteView filterName, CPDF_CryptKey& key) override;
  bool DefaultKey(CPDF_CryptKey& key) override;
  bool MetadataEncrypted() const override { return metadataEncrypted_; }
  CPDF_CryptoHandler* FilterCryptoHandler(CQZ_ByteView filterName) override;
  std::unique_ptr<CPDF_CryptoHandler> NewCryptoHandler() override;

 private:
  bool ObtainSeed();
  auto FilterAuthenticator();
  // SHA-256 (32-byte keys) or SHA-1 of the seed, the recipients and the metadata marker.
  bool DeriveKey(int keyLength, std::array<uint8_t, kMaxFileKeyBytes>& key) const;

  int32_t permissions_ = -1;
  int v_ = 0;
  int cipher_ = kCipherNone;
  int keyLength_ = 0;
  std::array<uint8_t, kMaxFileKeyBytes> fileKey_{};
  bool metadataEncrypted_ = true;
  IPDF_SecurityParser* parser_ = nullptr;
  CPDF_DictObj* encryptDict_ = nullptr;
  CPDF_CryptFilterTable filters_;
  std::filesystem::path keyFolder_;
  std::array<uint8_t, kSeedBytes> seed_{};
  bool hasSeed_ = false;
  bool hostSeed_ = false;
};
