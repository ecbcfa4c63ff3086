// Password security ("Standard" filter), revisions 2 to 6: password checks, file keys, named
// crypt filters, and the creation of new password entries when a document is re-keyed.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

#include "base/byte_string.h"
#include "pdf/parser/security/crypt_filter_table.h"
#include "pdf/parser/security/security_handler.h"

class CPDF_ArrayObj;

// The key of a re-keyed document, for a crypto handler of the writer (InitWithKey).
struct CPDF_NewFileKey {
  int cipher = kCipherNone;
  std::array<uint8_t, kMaxFileKeyBytes> key{};
  int keyLength = 0;
};

class CPDF_StandardSecurityHandler final : public CPDF_SecurityHandler {
 public:
  CPDF_StandardSecurityHandler();
  ~CPDF_StandardSecurityHandler() override;

  bool Setup(IPDF_SecurityParser* parser, CPDF_DictObj* encryptDict) override;
  bool AuthorizeFilter(CQZ_ByteView filterName) override;
  uint32_t Permissions() const override { return static_cast<uint32_t>(permissions_); }
  bool IsOwner() const override { return owner_; }
  bool FilterKey(CQZ_ByteView filterName, CPDF_CryptKey& key) override;
  bool DefaultKey(CPDF_CryptKey& key) override;
  bool MetadataEncrypted() const override;
  CPDF_CryptoHandler* FilterCryptoHandler(CQZ_ByteView filterName) override;
  std::unique_ptr<CPDF_CryptoHandler> NewCryptoHandler() override;
  CPDF_StandardSecurityHandler* AsStandard() override { return this; }

  int Version() const { return v_; }
  int Revision() const { return r_; }

  // Re-keying: writes new password entries into `encryptDict` (whose V, R, P, crypt filters
  // and EncryptMetadata are read as Setup reads them) for `userPassword` and the first string
  // of `idArray`, and gives the file key to encrypt with.
  // - R 2-4: U always; O only when `ownerPassword` is given (an empty one uses the user
  //   password), else the dictionary's O is kept and used.
  // - R 5-6: with `ownerPassword`, a new random file key and new U, UE, O, OE and Perms.
  //   Without it nothing can be rewritten (O and OE hash U in, Perms is encrypted with the
  //   key): the entries stay, and the answer is the key that `userPassword` opens them with,
  //   or false when it does not.
  bool CreatePasswordEntries(CPDF_DictObj* encryptDict, const CPDF_ArrayObj* idArray,
                             CQZ_ByteView userPassword,
                             std::optional<CQZ_ByteView> ownerPassword, CPDF_NewFileKey& newKey);

 private:
  // Authenticates the parser's password (with the space / 0xA0 retry) for `keyLength`,
  // writing the file key into `key`.
  bool Authenticate(int keyLength, std::array<uint8_t, kMaxFileKeyBytes>& key, bool* owner);
  bool TryPassword(CQZ_ByteView password, int keyLength,
                   std::array<uint8_t, kMaxFileKeyBytes>& key, bool* owner);
  bool CheckPassword(CQZ_ByteView password, bool asOwner, int keyLength,
                     std::array<uint8_t, kMaxFileKeyBytes>& key);
  bool ReadParams(CPDF_DictObj* encryptDict);
  auto FilterAuthenticator();

  int v_ = 0;
  int r_ = 0;
  IPDF_SecurityParser* parser_ = nullptr;
  CPDF_DictObj* encryptDict_ = nullptr;
  bool owner_ = false;
  int32_t permissions_ = -1;
  int cipher_ = kCipherNone;
  std::array<uint8_t, kMaxFileKeyBytes> fileKey_{};
  int keyLength_ = 0;
  CPDF_CryptFilterTable filters_;
  // Set once a password produced the file key.
  bool keyValid_ = false;
};
