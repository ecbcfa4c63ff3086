// Crypt parameters of an encryption dictionary and the table of named crypt filters that the
// security handlers keep: cipher, key length, authorisation and each filter's crypto handler.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "base/byte_string.h"
#include "base/byte_view.h"
#include "base/mem_mgr.h"
#include "base/str_map.h"
#include "pdf/parser/crypto/crypto_handler.h"
#include "pdf/parser/crypto/stream_crypt_choice.h"
#include "pdf/parser/security/security_handler.h"

class CPDF_DictObj;

struct CPDF_CryptParams {
  int cipher = kCipherNone;
  int keyLength = 0;  // bytes
};

// Cipher and key length for `v` and the crypt filter `filterName` (ignored below V 4). False
// when the dictionary does not describe the filter or the key length lies outside 0..32.
bool ReadCryptParams(const CPDF_DictObj* encryptDict, int v, CQZ_ByteView filterName,
                     CPDF_CryptParams& params);

// One named crypt filter. A filter authenticates on its own and keeps its own key, so that a
// filter with another key length never disturbs the file key of the default filter.
struct CPDF_CryptFilter : public CQZ_Object {
  int cipher = kCipherNone;
  int keyLength = 0;
  bool authorized = false;
  std::array<uint8_t, kMaxFileKeyBytes> key{};
  std::unique_ptr<CPDF_CryptoHandler> handler;  // created on demand
};

// What AuthorizeFilter must do for a name.
enum class CPDF_FilterAuth {
  kGranted,  // nothing to authenticate
  kRefused,
  kCheck,    // authenticate the filter that ResolveFilterAuth named
};

// The filter behind AuthorizeFilter(name) (`v` 4 or above): an empty name means the `EFF`
// filter, which needs checking only when its `AuthEvent` is "DocOpen" (the default).
CPDF_FilterAuth ResolveFilterAuth(const CPDF_DictObj* encryptDict, CQZ_ByteView name,
                                  CQZ_ByteStr& filter);

class CPDF_CryptFilterTable {
 public:
  static constexpr int kNodesPerBlock = 10;

  CPDF_CryptFilterTable();
  ~CPDF_CryptFilterTable();
  CPDF_CryptFilterTable(const CPDF_CryptFilterTable&) = delete;
  CPDF_CryptFilterTable& operator=(const CPDF_CryptFilterTable&) = delete;

  // Replaces the table by every `CF` entry whose parameters can be read, and "Identity".
  void Load(const CPDF_DictObj* encryptDict, int v);
  void Clear();
  CPDF_CryptFilter* Find(CQZ_ByteView name) const;

  // AuthorizeFilter of a security handler (V 4 and above): resolves `name` (an empty name
  // means the `EFF` filter, see ResolveFilterAuth) and authenticates that filter once through
  // `authenticate(filter)`, which fills the filter's key. A filter that is not in the table is
  // refused.
  template <typename Authenticate>
  bool AuthorizeFilter(const CPDF_DictObj* encryptDict, CQZ_ByteView name,
                       Authenticate&& authenticate) {
    CQZ_ByteStr resolved;
    switch (ResolveFilterAuth(encryptDict, name, resolved)) {
      case CPDF_FilterAuth::kGranted:
        return true;
      case CPDF_FilterAuth::kRefused:
        return false;
      case CPDF_FilterAuth::kCheck:
        break;
    }
    CPDF_CryptFilter* filter = Find(resolved);
    return filter && Authorize(*filter, authenticate);
  }

  // FilterKey of a security handler (V 4 and above): the named filter's cipher and key, once
  // it is authenticated.
  template <typename Authenticate>
  bool FilterKey(CQZ_ByteView name, CPDF_CryptKey& key, Authenticate&& authenticate) {
    CPDF_CryptFilter* filter = Find(name);
    if (!filter || !Authorize(*filter, authenticate))
      return false;
    key.cipher = filter->cipher;
    key.key = filter->key.data();
    key.keyLength = filter->keyLength;
    return true;
  }

  // The crypto handler of the filter named `name` (an empty name: the `EFF` filter), created
  // through CPDF_EFFStandardCryptoHandler and `securityHandler` on first use and kept; none
  // for a filter that is not in the table or whose handler cannot be initialised.
  CPDF_CryptoHandler* FilterCryptoHandler(CQZ_ByteView name, CPDF_DictObj* encryptDict,
                                          CPDF_SecurityHandler* securityHandler);

 private:
  template <typename Authenticate>
  static bool Authorize(CPDF_CryptFilter& filter, Authenticate& authenticate) {
    if (!filter.authorized)
      filter.authorized = filter.cipher == kCipherNone || authenticate(filter);
    return filter.authorized;
  }
  bool Add(CQZ_ByteView name, const CPDF_CryptParams& params, bool authorized);

  CQZ_StrMap filters_;
};
