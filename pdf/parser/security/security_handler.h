// The security handler of an encrypted document: reads the encryption dictionary, checks the
// password and provides the keys and crypto handlers that decrypt strings and streams.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "base/byte_string.h"
#include "base/byte_view.h"
#include "base/mem_mgr.h"

class CPDF_ArrayObj;
class CPDF_CryptoHandler;
class CPDF_DictObj;
class CPDF_StandardSecurityHandler;

// Cipher codes.
enum CPDF_Cipher : int {
  kCipherNone = 0,  // the Identity crypt filter: data pass unchanged
  kCipherRC4 = 1,
  kCipherAES = 2,  // 128-bit keys for AESV2, 256-bit for AESV3
};

// Storage of a file key; the key length in use is at most this.
inline constexpr int kMaxFileKeyBytes = 32;

// Cipher and key of the default crypt filter or of a named one. `key` points into the security
// handler and stays valid as long as it does.
struct CPDF_CryptKey {
  int cipher = kCipherNone;
  const uint8_t* key = nullptr;
  int keyLength = 0;
};

// What a security handler needs from the parser that opens the document.
class IPDF_SecurityParser {
 public:
  // The password bytes the caller supplied, used unchanged.
  virtual const CQZ_ByteStr& Password() const = 0;
  // The trailer's `ID` array, or none.
  virtual CPDF_ArrayObj* IDArray() = 0;
  // Whether the document catalog has a `Metadata` entry.
  virtual bool CatalogHasMetadata() = 0;
  // The recipient strings collected from a public-key encryption dictionary, in order.
  virtual std::span<const CQZ_ByteStr> Recipients() const = 0;

 protected:
  ~IPDF_SecurityParser() = default;
};

class CPDF_SecurityHandler : public CQZ_Object {
 public:
  CPDF_SecurityHandler();
  virtual ~CPDF_SecurityHandler();
  CPDF_SecurityHandler(const CPDF_SecurityHandler&) = delete;
  CPDF_SecurityHandler& operator=(const CPDF_SecurityHandler&) = delete;

  // Reads the dictionary and authenticates with the parser's password. The parser and the
  // dictionary must outlive the handler.
  virtual bool Setup(IPDF_SecurityParser* parser, CPDF_DictObj* encryptDict) = 0;
  // Authenticates for a named crypt filter; an empty name means the embedded-file filter.
  virtual bool AuthorizeFilter(CQZ_ByteView filterName);
  virtual uint32_t Permissions() const = 0;
  virtual bool IsOwner() const = 0;
  virtual bool FilterKey(CQZ_ByteView filterName, CPDF_CryptKey& key);
  virtual bool DefaultKey(CPDF_CryptKey& key) = 0;
  virtual bool MetadataEncrypted() const;
  // The crypto handler of a named crypt filter (an empty name: the embedded-file filter),
  // owned by this handler; none when it cannot be set up. The base creates one from
  // NewCryptoHandler on first use.
  virtual CPDF_CryptoHandler* FilterCryptoHandler(CQZ_ByteView filterName);
  // A new crypto handler for the caller, still to be initialised with its Init.
  virtual std::unique_ptr<CPDF_CryptoHandler> NewCryptoHandler() = 0;
  virtual CPDF_StandardSecurityHandler* AsStandard();

 private:
  std::unique_ptr<CPDF_CryptoHandler> filterHandler_;
};
