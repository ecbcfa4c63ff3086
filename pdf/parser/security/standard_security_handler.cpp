#include "pdf/parser/security/standard_security_handler.h"

#include <algorithm>

#include "pdf/objects/array_object.h"
#include "pdf/objects/dict_object.h"
#include "pdf/objects/scalar_objects.h"
#include "pdf/parser/security/standard_crypto_handler.h"
#include "pdf/parser/security/standard_password_aes.h"
#include "pdf/parser/security/standard_password_rc4.h"

namespace {

constexpr int kFirstAesRevision = 5;
// Revisions whose RC4 key length follows `Length` rather than being fixed at 40 bits.
constexpr int kFirstVariableLengthRevision = 3;
constexpr int kFirstVariableLengthVersion = 2;
// The key length tried when `Length` is missing and the 40-bit default fails.
constexpr int kFallbackRc4KeyBytes = 16;
constexpr uint8_t kSpace = 0x20;
constexpr uint8_t kNoBreakSpace = 0xA0;

CPDF_ByteSpan SpanOf(CQZ_ByteView view) {
  return {view.UData(), static_cast<size_t>(view.GetLength())};
}

// The first string of the trailer's ID array (empty when there is none).
CQZ_ByteStr FirstId(const CPDF_ArrayObj* ids) {
  return CQZ_ByteStr(TextViewAt(ids, 0));
}

bool MetadataEncryptedIn(const CPDF_DictObj* encryptDict) {
  return BoolAtOr(encryptDict, "EncryptMetadata", 1) != 0;
}

CPDF_Rc4PasswordParams Rc4Params(const CPDF_DictObj* encryptDict, int revision, int keyLength,
                                 int32_t permissions, CQZ_ByteView ownerEntry,
                                 CQZ_ByteView firstId) {
  CPDF_Rc4PasswordParams params;
  params.revision = revision;
  params.keyLength = static_cast<size_t>(keyLength);
  params.ownerEntry = SpanOf(ownerEntry);
  params.permissions = permissions;
  params.firstId = SpanOf(firstId);
  params.encryptMetadata = MetadataEncryptedIn(encryptDict);
  return params;
}

// V, R, P and the default crypt parameters, read as Setup reads them.
struct StandardParams {
  int v = 0;
  int r = 0;
  int32_t permissions = -1;
  CPDF_CryptParams crypt;
};

bool ReadStandardParams(const CPDF_DictObj* encryptDict, StandardParams& params) {
  params.v = IntAt(encryptDict, "V");
  params.r = IntAt(encryptDict, "R");
  params.permissions = IntAtOr(encryptDict, "P", -1);
  if (params.v < 4)
    return ReadCryptParams(encryptDict, params.v, {}, params.crypt);
  // Strings and streams share one default filter; a missing name is the Identity filter.
  const CQZ_ByteStr streamFilter = TextAtOr(encryptDict, "StmF", kIdentityFilter);
  const CQZ_ByteStr stringFilter = TextAtOr(encryptDict, "StrF", kIdentityFilter);
  return streamFilter == stringFilter &&
         ReadCryptParams(encryptDict, params.v, streamFilter, params.crypt);
}

bool PutBinary(CPDF_DictObj* dict, CQZ_ByteView key, CPDF_ByteSpan bytes) {
  return dict->Put(key, CPDF_StringObj::New(
                            CQZ_ByteView(bytes.data(), static_cast<int>(bytes.size())), true));
}

}  // namespace

CPDF_StandardSecurityHandler::CPDF_StandardSecurityHandler() = default;

CPDF_StandardSecurityHandler::~CPDF_StandardSecurityHandler() = default;

bool CPDF_StandardSecurityHandler::ReadParams(CPDF_DictObj* encryptDict) {
  StandardParams params;
  if (!ReadStandardParams(encryptDict, params))
    return false;
  v_ = params.v;
  r_ = params.r;
  permissions_ = params.permissions;
  cipher_ = params.crypt.cipher;
  keyLength_ = params.crypt.keyLength;
  // Every named filter, the default one included, can be authorised and keyed on its own.
  if (v_ >= 4)
    filters_.Load(encryptDict, v_);
  return true;
}

bool CPDF_StandardSecurityHandler::Setup(IPDF_SecurityParser* parser, CPDF_DictObj* encryptDict) {
  parser_ = parser;
  encryptDict_ = encryptDict;
  owner_ = false;
  keyValid_ = false;
  fileKey_.fill(0);
  filters_.Clear();
  if (!encryptDict || !ReadParams(encryptDict))
    return false;
  if (cipher_ == kCipherNone)
    return true;
  keyValid_ = Authenticate(keyLength_, fileKey_, &owner_);
  // Some writers leave out (or misspell) `Length` although they used a 128-bit key. The
  // password is still checked against U, so this only opens files the password really opens.
  if (!keyValid_ && v_ >= kFirstVariableLengthVersion && v_ < 4 &&
      r_ >= kFirstVariableLengthRevision && r_ < kFirstAesRevision &&
      !HasKey(encryptDict, "Length") && keyLength_ != kFallbackRc4KeyBytes) {
    keyValid_ = Authenticate(kFallbackRc4KeyBytes, fileKey_, &owner_);
    if (keyValid_)
      keyLength_ = kFallbackRc4KeyBytes;
  }
  return keyValid_;
}

bool CPDF_StandardSecurityHandler::Authenticate(int keyLength,
                                                std::array<uint8_t, kMaxFileKeyBytes>& key,
                                                bool* owner) {
  const CQZ_ByteStr password = parser_ ? parser_->Password() : CQZ_ByteStr();
  if (TryPassword(password, keyLength, key, owner))
    return true;
  if (password.AsView().Find(static_cast<char>(kSpace)) < 0)
    return false;
  // Some writers store a typed space as a no-break space.
  CQZ_ByteStr replaced = password;
  for (int i = 0; i < replaced.GetLength(); ++i) {
    if (replaced.GetByte(i) == kSpace)
      replaced.SetAt(i, static_cast<char>(kNoBreakSpace));
  }
  return TryPassword(replaced, keyLength, key, owner);
}

bool CPDF_StandardSecurityHandler::TryPassword(CQZ_ByteView password, int keyLength,
                                               std::array<uint8_t, kMaxFileKeyBytes>& key,
                                               bool* owner) {
  if (CheckPassword(password, true, keyLength, key)) {
    // An empty owner password proves nothing unless the user password is empty as well.
    if (password.IsEmpty() && !CheckPassword(password, false, keyLength, key))
      return false;
    if (owner)
      *owner = true;
    return true;
  }
  return CheckPassword(password, false, keyLength, key);
}

bool CPDF_StandardSecurityHandler::CheckPassword(CQZ_ByteView password, bool asOwner,
                                                 int keyLength,
                                                 std::array<uint8_t, kMaxFileKeyBytes>& key) {
  const CQZ_ByteView ownerEntry = TextViewAt(encryptDict_, "O");
  const CQZ_ByteView userEntry = TextViewAt(encryptDict_, "U");
  if (r_ >= kFirstAesRevision) {
    CPDF_AesFileKey fileKey{};
    const CQZ_ByteView keyEntry = TextViewAt(encryptDict_, asOwner ? "OE" : "UE");
    if (!CheckAesPassword(r_, asOwner, SpanOf(password), SpanOf(ownerEntry),
                          SpanOf(userEntry), SpanOf(keyEntry), fileKey)) {
      return false;
    }
    const bool checkMetadata = parser_ && parser_->CatalogHasMetadata();
    if (!CheckAesPerms(fileKey, SpanOf(TextViewAt(encryptDict_, "Perms")), permissions_,
                       checkMetadata, MetadataEncrypted())) {
      return false;
    }
    std::copy(fileKey.begin(), fileKey.end(), key.begin());
    return true;
  }
  const CQZ_ByteStr firstId = FirstId(parser_ ? parser_->IDArray() : nullptr);
  const CPDF_Rc4PasswordParams params =
      Rc4Params(encryptDict_, r_, keyLength, permissions_, ownerEntry, firstId);
  key.fill(0);
  return asOwner ? CheckRc4OwnerPassword(params, SpanOf(userEntry), SpanOf(password), key)
                 : CheckRc4UserPassword(params, SpanOf(userEntry), SpanOf(password), key);
}

// A named filter authenticates the parser's password with its own key length.
auto CPDF_StandardSecurityHandler::FilterAuthenticator() {
  return [this](CPDF_CryptFilter& filter) {
    return Authenticate(filter.keyLength, filter.key, nullptr);
  };
}

bool CPDF_StandardSecurityHandler::AuthorizeFilter(CQZ_ByteView filterName) {
  return v_ < 4 || filters_.AuthorizeFilter(encryptDict_, filterName, FilterAuthenticator());
}

bool CPDF_StandardSecurityHandler::FilterKey(CQZ_ByteView filterName, CPDF_CryptKey& key) {
  if (v_ < 4)
    return DefaultKey(key);
  return filters_.FilterKey(filterName, key, FilterAuthenticator());
}

bool CPDF_StandardSecurityHandler::DefaultKey(CPDF_CryptKey& key) {
  // No key is handed out before a password produced one.
  if (cipher_ != kCipherNone && !keyValid_)
    return false;
  key.cipher = cipher_;
  key.key = fileKey_.data();
  key.keyLength = keyLength_;
  return true;
}

bool CPDF_StandardSecurityHandler::MetadataEncrypted() const {
  return MetadataEncryptedIn(encryptDict_);
}

CPDF_CryptoHandler* CPDF_StandardSecurityHandler::FilterCryptoHandler(CQZ_ByteView filterName) {
  if (v_ < 4)
    return CPDF_SecurityHandler::FilterCryptoHandler(filterName);
  return filters_.FilterCryptoHandler(filterName, encryptDict_, this);
}

std::unique_ptr<CPDF_CryptoHandler> CPDF_StandardSecurityHandler::NewCryptoHandler() {
  return std::unique_ptr<CPDF_CryptoHandler>(new CPDF_StandardCryptoHandler());
}

bool CPDF_StandardSecurityHandler::CreatePasswordEntries(
    CPDF_DictObj* encryptDict, const CPDF_ArrayObj* idArray, CQZ_ByteView userPassword,
    std::optional<CQZ_ByteView> ownerPassword, CPDF_NewFileKey& newKey) {
  StandardParams params;
  if (!encryptDict || !ReadStandardParams(encryptDict, params))
    return false;
  newKey = CPDF_NewFileKey{};
  newKey.cipher = params.crypt.cipher;
  newKey.keyLength = params.crypt.keyLength;
  // An empty owner password is the user password.
  const CQZ_ByteView ownerSecret =
      ownerPassword && !ownerPassword->IsEmpty() ? *ownerPassword : userPassword;

  if (params.r < kFirstAesRevision) {
    const CQZ_ByteStr firstId = FirstId(idArray);
    CQZ_ByteStr ownerEntry(TextViewAt(encryptDict, "O"));
    CPDF_Rc4PasswordParams rc4 = Rc4Params(encryptDict, params.r, params.crypt.keyLength,
                                           params.permissions, ownerEntry, firstId);
    CPDF_PasswordEntry newOwner{};
    if (ownerPassword) {
      if (!ComputeRc4OwnerEntry(rc4, SpanOf(ownerSecret), SpanOf(userPassword), newOwner) ||
          !PutBinary(encryptDict, "O", newOwner)) {
        return false;
      }
      rc4.ownerEntry = newOwner;
    }
    CPDF_PasswordEntry userEntry{};
    const size_t keyLength = Rc4EffectiveKeyLength(rc4);
    return ComputeRc4FileKey(rc4, SpanOf(userPassword), !rc4.encryptMetadata, newKey.key) &&
           ComputeRc4UserEntry(rc4, {newKey.key.data(), keyLength}, userEntry) &&
           PutBinary(encryptDict, "U", userEntry);
  }

  CPDF_AesFileKey fileKey{};
  if (!ownerPassword) {
    // O and OE hash U in and Perms is encrypted with the file key: without the owner password
    // none of them can be rewritten, so the entries stay as they are and only the user
    // password that opens them keeps its key.
    if (!CheckAesPassword(params.r, false, SpanOf(userPassword),
                          SpanOf(TextViewAt(encryptDict, "O")), SpanOf(TextViewAt(encryptDict, "U")),
                          SpanOf(TextViewAt(encryptDict, "UE")), fileKey)) {
      return false;
    }
    std::copy(fileKey.begin(), fileKey.end(), newKey.key.begin());
    return true;
  }
  if (!CPDF_FillRandom(fileKey))
    return false;
  CPDF_AesPasswordEntry userEntry{};
  CPDF_AesKeyEntry userKeyEntry{};
  if (!CreateAesUserEntries(params.r, SpanOf(userPassword), fileKey, userEntry,
                            userKeyEntry) ||
      !PutBinary(encryptDict, "U", userEntry) || !PutBinary(encryptDict, "UE", userKeyEntry)) {
    return false;
  }
  CPDF_AesPasswordEntry ownerEntry{};
  CPDF_AesKeyEntry ownerKeyEntry{};
  CPDF_PermsEntry perms{};
  if (!CreateAesOwnerEntries(params.r, SpanOf(ownerSecret), fileKey, userEntry, ownerEntry,
                             ownerKeyEntry) ||
      !CreateAesPerms(fileKey, params.permissions, MetadataEncryptedIn(encryptDict), perms) ||
      !PutBinary(encryptDict, "O", ownerEntry) || !PutBinary(encryptDict, "OE", ownerKeyEntry) ||
      !PutBinary(encryptDict, "Perms", perms)) {
    return false;
  }
  std::copy(fileKey.begin(), fileKey.end(), newKey.key.begin());
  return true;
}
