// The decryption and encryption service of one open encrypted document, as the lexer, the
// stream filters and the writer see it. The security handlers provide the implementations.
#pragma once

#include <cstdint>
#include <memory>

#include "base/byte_view.h"
#include "base/mem_mgr.h"

class CPDF_DictObj;
class CPDF_SecurityHandler;
class CQZ_GrowBuf;

// State of one streaming decryption, from DecryptBegin until DecryptEnd.
class CPDF_CryptoContext : public CQZ_Object {
 public:
  virtual ~CPDF_CryptoContext() = default;
};

class CPDF_CryptoHandler : public CQZ_Object {
 public:
  virtual ~CPDF_CryptoHandler() = default;

  // Takes cipher and key from the security handler; false when they cannot be used.
  virtual bool Init(CPDF_DictObj* encryptDict, CPDF_SecurityHandler* securityHandler) = 0;

  // Size of the plain data for `encryptedSize` bytes of cipher text (an upper bound).
  virtual uint64_t DecryptedSize(uint64_t encryptedSize) const = 0;

  // Streaming decryption of the data of object `objnum`, generation `gen`: one DecryptBegin,
  // any number of DecryptChunk calls, one DecryptEnd, which consumes the context. Plain bytes
  // are appended to `out`. Null from DecryptBegin means the decryption cannot start.
  virtual std::unique_ptr<CPDF_CryptoContext> DecryptBegin(uint32_t objnum, uint32_t gen) = 0;
  virtual bool DecryptChunk(CPDF_CryptoContext* context, CQZ_ByteView data,
                            CQZ_GrowBuf& out) = 0;
  virtual bool DecryptEnd(std::unique_ptr<CPDF_CryptoContext> context, CQZ_GrowBuf& out) = 0;

  // Size of the cipher text for `data` (an upper bound).
  virtual uint64_t EncryptedSize(uint32_t objnum, uint32_t gen, CQZ_ByteView data) const = 0;

  // Encrypts `data` in one go into `out`. On entry `outSize` is the capacity of `out` (at
  // least EncryptedSize); on success it is the number of bytes written.
  virtual bool Encrypt(uint32_t objnum, uint32_t gen, CQZ_ByteView data, uint8_t* out,
                       uint64_t& outSize) = 0;
};
