/*
 * Derives the file key of a certificate-secured document and hands it out for the default and the
 * named crypt filters. Setup reads the cipher parameters, obtains a 24-byte seed from the host or
 * from a recipient envelope, takes the permissions from its last four bytes and hashes the rest
 * into the file key. A seed given through SetSeed must arrive before Setup to have an effect on
 * it. Below V 4 the single default key answers all filter requests; from V 4 on they go to the
 * filter table, which calls back into DeriveKey.
 */
#include "pdf/parser/security/pubkey_security_handler.h"

#include <algorithm>

#include "pdf/objects/dict_object.h"
#include "pdf/parser/security/crypto_primitives.h"
#include "pdf/parser/security/pkcs7_envelope.h"
#include "pdf/parser/security/security_limits.h"
#include "pdf/parser/security/standard_crypto_handler.h"

namespace {

constexpr size_t kSeedKeyBytes = 20;
// The seed is 20 key bytes followed by four permission bytes, together kSeedBytes.
constexpr size_t kSeedPermissionsOffset = 20;
constexpr int kSha256KeyBytes = 32;

}  // namespace

CPDF_PubKeySecurityHandler::CPDF_PubKeySecurityHandler()
    : CPDF_PubKeySecurityHandler(CPDF_EnvelopeOpener::DefaultKeyFolder()) {}

CPDF_PubKeySecurityHandler::CPDF_PubKeySecurityHandler(std::filesystem::path keyFolder)
    : keyFolder_(std::move(keyFolder)) {}

CPDF_PubKeySecurityHandler::~CPDF_PubKeySecurityHandler() = default;

bool CPDF_PubKeySecurityHandler::SetSeed(CQZ_ByteView seed) {
  // Longer seeds are accepted, but just their first 24 bytes are used; a shorter one leaves the
  // earlier state alone.
  if (static_cast<size_t>(seed.GetLength()) < kSeedBytes)
    return false;
  std::copy_n(seed.UData(), kSeedBytes, seed_.begin());
  hostSeed_ = true;
  return true;
}

bool CPDF_PubKeySecurityHandler::Setup(IPDF_SecurityParser* parser, CPDF_DictObj* encryptDict) {
  parser_ = parser;
  encryptDict_ = encryptDict;
  // Results of an earlier Setup are cleared, while `hostSeed_` and the seed bytes stay, so a host
  // seed also serves a repeated Setup.
  hasSeed_ = false;
  permissions_ = -1;
  metadataEncrypted_ = true;
  fileKey_.fill(0);
  filters_.Clear();
  if (!encryptDict)
    return false;

  v_ = IntAt(encryptDict, "V");
  CPDF_CryptParams params;
  // The dictionary that holds Recipients and EncryptMetadata: the default crypt filter's from
  // V 4 on, the encryption dictionary's before.
  const CPDF_DictObj* recipientDict = encryptDict;
  if (v_ > 3) {
    const CQZ_ByteStr streamFilter = TextAtOr(encryptDict, "StmF", kIdentityFilter);
    // Strings and streams must name the same filter, because one default cipher and key serve
    // both.
    if (streamFilter != TextAtOr(encryptDict, "StrF", kIdentityFilter) ||
        !ReadCryptParams(encryptDict, v_, streamFilter, params)) {
      return false;
    }
    filters_.Load(encryptDict, v_);
    recipientDict = DictAt(DictAt(encryptDict, "CF"), streamFilter);
  } else if (!ReadCryptParams(encryptDict, v_, {}, params)) {
    return false;
  }
  cipher_ = params.cipher;
  keyLength_ = params.keyLength;
  // Without a cipher no key is needed: Setup succeeds with no seed, and the permissions keep their
  // initial -1, all bits set.
  if (cipher_ == kCipherNone)
    return true;

  metadataEncrypted_ = BoolAtOr(recipientDict, "EncryptMetadata", 1) != 0;
  const uint8_t recipientsKind = TargetKind(Find(recipientDict, "Recipients"));
  if (recipientsKind != kPdfString && recipientsKind != kPdfArray)
    return false;
  if (!ObtainSeed())
    return false;
  // The four bytes are read with the highest first: FF FF FF FC becomes 0xFFFFFFFC, which is -4.
  permissions_ = static_cast<int32_t>(static_cast<uint32_t>(seed_[kSeedPermissionsOffset]) << 24 |
                                      static_cast<uint32_t>(seed_[kSeedPermissionsOffset + 1]) << 16 |
                                      static_cast<uint32_t>(seed_[kSeedPermissionsOffset + 2]) << 8 |
                                      seed_[kSeedPermissionsOffset + 3]);
  return DeriveKey(keyLength_, fileKey_);
}

bool CPDF_PubKeySecurityHandler::ObtainSeed() {
  if (hostSeed_) {
    hasSeed_ = true;
    return true;
  }
  if (!parser_)
    return false;
  // The opener is local, so the loaded private keys are released when this method returns.
  CPDF_EnvelopeOpener opener(keyFolder_);
  const auto recipients = parser_->Recipients();
  const size_t tried = std::min(recipients.size(), kMaxRecipientsTried);
  for (size_t i = 0; i < tried; ++i) {
    CQZ_ByteStr content;
    // Content too short for a seed does not end the search; the next recipient is tried.
    if (opener.Open(recipients[i], content) &&
        static_cast<size_t>(content.GetLength()) >= kSeedBytes) {
      std::copy_n(content.UData(), kSeedBytes, seed_.begin());
      hasSeed_ = true;
      return true;
    }
  }
  return false;
}

bool CPDF_PubKeySecurityHandler::DeriveKey(int keyLength,
                                           std::array<uint8_t, kMaxFileKeyBytes>& key) const {
  if (!hasSeed_)
    return false;
  // A 32-byte key uses SHA-256, any other length SHA-1; a 16-byte key is then the first 16 of the
  // 20 digest bytes.
  const CPDF_HashKind kind =
      keyLength == kSha256KeyBytes ? CPDF_HashKind::kSha256 : CPDF_HashKind::kSha1;
  CPDF_Digest digest(kind);
  digest.Update({seed_.data(), kSeedKeyBytes});
  if (parser_) {
    // All recipients are hashed in their order, also those beyond the limit in ObtainSeed and also
    // with a host seed. Leaving one out or reordering them would give a different key.
    for (const CQZ_ByteStr& recipient : parser_->Recipients())
      digest.Update({recipient.UData(), static_cast<size_t>(recipient.GetLength())});
  }
  static constexpr uint8_t kMarker[4] = {0xFF, 0xFF, 0xFF, 0xFF};
  if (!metadataEncrypted_)
    digest.Update(kMarker);
  // The digest is the key; a SHA-1 key longer than 20 bytes is filled with zeros.
  key.fill(0);
  return digest.Finish(key);
}

// Authenticating a crypt filter of a certificate-secured file is deriving its key.
auto CPDF_PubKeySecurityHandler::FilterAuthenticator() {
  // The deduced return type requires this definition to stand before its uses below. The lambda
  // holds `this` and must not outlive the handler.
  return [this](CPDF_CryptFilter& filter) { return DeriveKey(filter.keyLength, filter.key); };
}

bool CPDF_PubKeySecurityHandler::AuthorizeFilter(CQZ_ByteView filterName) {
  return v_ < 4 || filters_.AuthorizeFilter(encryptDict_, filterName, FilterAuthenticator());
}

bool CPDF_PubKeySecurityHandler::FilterKey(CQZ_ByteView filterName, CPDF_CryptKey& key) {
  if (v_ < 4)
    return DefaultKey(key);
  return filters_.FilterKey(filterName, key, FilterAuthenticator());
}

bool CPDF_PubKeySecurityHandler::DefaultKey(CPDF_CryptKey& key) {
  // A missing seed matters only when there is a cipher; the Identity case needs no key.
  if (cipher_ != kCipherNone && !hasSeed_)
    return false;
  key.cipher = cipher_;
  // Points at the member array, so a later Setup changes the bytes behind a key handed out
  // earlier.
  key.key = fileKey_.data();
  key.keyLength = keyLength_;
  return true;
}

CPDF_CryptoHandler* CPDF_PubKeySecurityHandler::FilterCryptoHandler(CQZ_ByteView filterName) {
  if (v_ < 4)
    return CPDF_SecurityHandler::FilterCryptoHandler(filterName);
  return filters_.FilterCryptoHandler(filterName, encryptDict_, this);
}

std::unique_ptr<CPDF_CryptoHandler> CPDF_PubKeySecurityHandler::NewCryptoHandler() {
  return std::unique_ptr<CPDF_CryptoHandler>(new CPDF_StandardCryptoHandler());
}
