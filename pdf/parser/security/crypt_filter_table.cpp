/*
 * Turns the crypt filters of an encryption dictionary into cipher and key-length records and keeps
 * them by name. Load fills the table through ReadCryptParams, and entries start unauthorised
 * except "Identity". A security handler then authenticates a filter on first need, with
 * ResolveFilterAuth deciding whether an empty name needs a check at all. The table owns its
 * records and their crypto handlers, so pointers it hands out end with Clear, a new Load or the
 * replacement of that name.
 */
#include "pdf/parser/security/crypt_filter_table.h"

#include "pdf/objects/dict_object.h"
#include "pdf/parser/security/standard_crypto_handler.h"

namespace {

constexpr int kV4DefaultLengthBits = 128;
constexpr int kV5DefaultLengthBits = 256;
constexpr int kLegacyDefaultLengthBits = 40;
constexpr int kLegacyKeyBytes = 5;
// `Length` values below this are bytes, others bits.
constexpr int kLengthInBytesBelow = 40;

// 16 and 128 both give 16 bytes, and 40 gives 5. A value of 39 is still taken as bytes and later
// fails the range check.
int LengthToBytes(int length) {
  return length < kLengthInBytesBelow ? length : length / 8;
}

}  // namespace

bool ReadCryptParams(const CPDF_DictObj* encryptDict, int v, CQZ_ByteView filterName,
                     CPDF_CryptParams& params) {
  if (v < 4) {
    params.cipher = kCipherRC4;
    // V 1 always uses 5 bytes. For V 2 and 3 the length is in bits: 128 gives 16 bytes, and a
    // missing entry gives 40 / 8 = 5.
    params.keyLength =
        v < 2 ? kLegacyKeyBytes : IntAtOr(encryptDict, "Length", kLegacyDefaultLengthBits) / 8;
  } else {
    const CPDF_DictObj* filters = DictAt(encryptDict, "CF");
    if (!filters)
      return false;
    if (filterName == CQZ_ByteView(kIdentityFilter)) {
      params.cipher = kCipherNone;
      params.keyLength = 0;
      return true;
    }
    const CPDF_DictObj* filter = DictAt(filters, filterName);
    if (!filter)
      return false;
    int length = 0;
    // In V 4 the filter's own `Length` wins, then the dictionary's, then 128 bits. From V 5 on,
    // the filter's own value is ignored.
    if (v == 4) {
      length = IntAt(filter, "Length");
      if (length == 0)
        length = IntAtOr(encryptDict, "Length", kV4DefaultLengthBits);
    } else {
      length = IntAtOr(encryptDict, "Length", kV5DefaultLengthBits);
    }
    params.keyLength = LengthToBytes(length);
    const CQZ_ByteView method = TextViewAt(filter, "CFM");
    // Both AES methods map to one cipher; the key length tells them apart. A missing or unknown
    // method falls through to RC4.
    if (method == CQZ_ByteView("AESV2") || method == CQZ_ByteView("AESV3"))
      params.cipher = kCipherAES;
    else if (method == CQZ_ByteView("None"))
      params.cipher = kCipherNone;  // the filter leaves data as they are
    else
      params.cipher = kCipherRC4;
  }
  // The upper bound keeps the key inside the fixed array of CPDF_CryptFilter: a `Length` of 512
  // gives 64 bytes and is refused. Negative lengths pass through LengthToBytes and are refused
  // here too.
  return params.keyLength >= 0 && params.keyLength <= kMaxFileKeyBytes;
}

CPDF_FilterAuth ResolveFilterAuth(const CPDF_DictObj* encryptDict, CQZ_ByteView name,
                                  CQZ_ByteStr& filter) {
  filter = CQZ_ByteStr(name);
  if (filter.IsEmpty()) {
    filter = TextAt(encryptDict, "EFF");
    if (filter.IsEmpty())
      return CPDF_FilterAuth::kGranted;
    const CPDF_DictObj* filters = DictAt(encryptDict, "CF");
    if (!filters)
      return CPDF_FilterAuth::kRefused;
    // With another event the filter counts as granted for now; FilterKey still authenticates it
    // before giving out its key.
    if (TextAtOr(DictAt(filters, filter), "AuthEvent", "DocOpen") != CQZ_ByteView("DocOpen"))
      return CPDF_FilterAuth::kGranted;
  }
  return CPDF_FilterAuth::kCheck;
}

CPDF_CryptFilterTable::CPDF_CryptFilterTable() : filters_(kNodesPerBlock) {}

CPDF_CryptFilterTable::~CPDF_CryptFilterTable() {
  Clear();
}

void CPDF_CryptFilterTable::Clear() {
  // The map stores untyped pointers and cannot free the filters itself, so each is deleted before
  // RemoveAll.
  for (QZ_Position pos = filters_.GetStartPosition(); pos;) {
    CQZ_ByteStr name;
    void* value = nullptr;
    filters_.GetNext(pos, &name, &value);
    delete static_cast<CPDF_CryptFilter*>(value);
  }
  filters_.RemoveAll();
}

bool CPDF_CryptFilterTable::Add(CQZ_ByteView name, const CPDF_CryptParams& params,
                                bool authorized) {
  CPDF_CryptFilter* filter = new CPDF_CryptFilter;
  if (!filter)
    return false;
  filter->cipher = params.cipher;
  filter->keyLength = params.keyLength;
  filter->authorized = authorized;
  void** slot = filters_.GetSlot(name);
  if (!slot) {
    delete filter;
    return false;
  }
  // Adding a name that is already present frees the old filter together with its key and handler.
  delete static_cast<CPDF_CryptFilter*>(*slot);
  *slot = filter;
  return true;
}

void CPDF_CryptFilterTable::Load(const CPDF_DictObj* encryptDict, int v) {
  Clear();
  // "Identity" needs no key, so it is authorised from the start, and it is present even when there
  // is no `CF`.
  Add(kIdentityFilter, CPDF_CryptParams{}, true);
  const CPDF_DictObj* filters = DictAt(encryptDict, "CF");
  if (!filters)
    return;
  for (int pos = filters->FirstEntry(); pos >= 0;) {
    CQZ_ByteStr name;
    filters->NextEntry(pos, &name);
    CPDF_CryptParams params;
    // "Identity" is reserved; a filter whose parameters cannot be read is left out.
    if (name != CQZ_ByteView(kIdentityFilter) && ReadCryptParams(encryptDict, v, name, params))
      Add(name, params, false);
  }
}

CPDF_CryptFilter* CPDF_CryptFilterTable::Find(CQZ_ByteView name) const {
  void* value = nullptr;
  return filters_.Lookup(name, &value) ? static_cast<CPDF_CryptFilter*>(value) : nullptr;
}

CPDF_CryptoHandler* CPDF_CryptFilterTable::FilterCryptoHandler(
    CQZ_ByteView name, CPDF_DictObj* encryptDict, CPDF_SecurityHandler* securityHandler) {
  const CQZ_ByteStr resolved = name.IsEmpty() ? TextAt(encryptDict, "EFF") : CQZ_ByteStr(name);
  CPDF_CryptFilter* filter = Find(resolved);
  if (!filter)
    return nullptr;
  if (!filter->handler) {
    // The handler is stored only once Init succeeds, so a failed attempt is repeated on the next
    // call.
    std::unique_ptr<CPDF_CryptoHandler> handler(new CPDF_EFFStandardCryptoHandler(resolved));
    if (!handler || !handler->Init(encryptDict, securityHandler))
      return nullptr;
    filter->handler = std::move(handler);
  }
  return filter->handler.get();
}
