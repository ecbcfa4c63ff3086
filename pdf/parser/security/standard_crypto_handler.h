// RC4 and AES encryption of strings and streams with per-object keys, and the embedded-file
// variant that uses the file key itself.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "base/byte_string.h"
#include "pdf/parser/crypto/crypto_handler.h"
#include "pdf/parser/security/security_handler.h"

class CPDF_StandardCryptoHandler : public CPDF_CryptoHandler {
 public:
  CPDF_StandardCryptoHandler();
  ~CPDF_StandardCryptoHandler() override;

  // Takes cipher, key and key length from the security handler's DefaultKey.
  bool Init(CPDF_DictObj* encryptDict, CPDF_SecurityHandler* securityHandler) override;
  // Takes them as given (the writer's re-keyed documents). A key length outside 0..32 fails.
  bool InitWithKey(int cipher, const uint8_t* key, int keyLength);

  uint64_t DecryptedSize(uint64_t encryptedSize) const override;
  std::unique_ptr<CPDF_CryptoContext> DecryptBegin(uint32_t objnum, uint32_t gen) override;
  bool DecryptChunk(CPDF_CryptoContext* context, CQZ_ByteView data, CQZ_GrowBuf& out) override;
  bool DecryptEnd(std::unique_ptr<CPDF_CryptoContext> context, CQZ_GrowBuf& out) override;
  uint64_t EncryptedSize(uint32_t objnum, uint32_t gen, CQZ_ByteView data) const override;
  bool Encrypt(uint32_t objnum, uint32_t gen, CQZ_ByteView data, uint8_t* out,
               uint64_t& outSize) override;

  // A new handler with the same cipher and key; none when memory runs out.
  virtual std::unique_ptr<CPDF_StandardCryptoHandler> Clone() const;

  // One-shot transform of `count` bytes. On entry `outSize` is the capacity of `out` (at least
  // EncryptedSize when encrypting, `count` when decrypting); on success the bytes written.
  // AES decryption of fewer than 16 bytes writes nothing; whole blocks only are decrypted (a
  // trailing partial block is dropped) and a final padding value of 1..16 is removed.
  virtual bool CryptWhole(bool encrypt, uint32_t objnum, uint32_t gen, const uint8_t* in,
                          uint64_t count, uint8_t* out, uint64_t& outSize);
  // Streaming: one CryptBegin, any number of CryptChunk calls appending to `out`, one CryptEnd
  // that flushes the held-back block and frees the context. Null when the cipher cannot start.
  virtual std::unique_ptr<CPDF_CryptoContext> CryptBegin(uint32_t objnum, uint32_t gen,
                                                         bool encrypt);
  virtual bool CryptChunk(CPDF_CryptoContext* context, const uint8_t* data, uint64_t count,
                          CQZ_GrowBuf& out, bool encrypt);
  virtual bool CryptEnd(std::unique_ptr<CPDF_CryptoContext> context, CQZ_GrowBuf& out,
                        bool encrypt);

  int Cipher() const { return cipher_; }
  int KeyLength() const { return keyLength_; }

 protected:
  // The key used for object `objnum`, generation `gen`; false when the cipher cannot use it.
  struct ObjectKey {
    std::array<uint8_t, kMaxFileKeyBytes> bytes{};
    size_t size = 0;
  };
  virtual bool MakeObjectKey(uint32_t objnum, uint32_t gen, ObjectKey& key) const;

  std::array<uint8_t, kMaxFileKeyBytes> key_{};
  int keyLength_ = 0;
  int cipher_ = kCipherNone;
};

// Embedded files of a named crypt filter: the file key itself, whatever the object.
class CPDF_EFFStandardCryptoHandler final : public CPDF_StandardCryptoHandler {
 public:
  explicit CPDF_EFFStandardCryptoHandler(CQZ_ByteView filterName);

  // Takes cipher, key and key length from the security handler's FilterKey for the filter.
  bool Init(CPDF_DictObj* encryptDict, CPDF_SecurityHandler* securityHandler) override;
  std::unique_ptr<CPDF_StandardCryptoHandler> Clone() const override;

  const CQZ_ByteStr& FilterName() const { return filterName_; }

 protected:
  bool MakeObjectKey(uint32_t objnum, uint32_t gen, ObjectKey& key) const override;

 private:
  CQZ_ByteStr filterName_;
};
