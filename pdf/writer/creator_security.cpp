// File identifiers, re-keying of a document that gets a new first identifier, and the
// connected-document entries of the encryption dictionary.
#include <array>
#include <optional>
#include <random>

#include "pdf/objects/array_object.h"
#include "pdf/objects/dict_object.h"
#include "pdf/objects/document.h"
#include "pdf/objects/scalar_objects.h"
#include "pdf/objects/source_file.h"
#include "pdf/parser/crypto/crypto_handler.h"
#include "pdf/parser/security/standard_crypto_handler.h"
#include "pdf/parser/security/standard_security_handler.h"
#include "pdf/writer/creator.h"
#include "pdf/writer/writer_limits.h"

namespace {

// Bytes that differ between saves.
CQZ_ByteStr FreshId() {
  std::random_device source;
  std::array<uint8_t, kFileIdBytes> bytes{};
  // Each random word fills four bytes, low byte first: 0x11223344 is stored as 44 33 22 11. The
  // inner loop has no bounds test, so `kFileIdBytes` must be a multiple of 4.
  for (size_t i = 0; i < bytes.size(); i += 4) {
    const uint32_t word = source();
    for (size_t j = 0; j < 4; ++j) bytes[i + j] = static_cast<uint8_t>(word >> (8 * j));
  }
  return CQZ_ByteStr(CQZ_ByteView(bytes.data(), static_cast<int>(bytes.size())));
}

// The identity keys copied into the encryption dictionary, in this order.
constexpr const char* kIdentityKeys[] = {"cDocID", "cVersionID", "cReviewID"};

}  // namespace

void CPDF_Creator::BuildFileIdentifiers() {
  idArray_.reset();
  CQZ_ByteStr first = doc_->FileId(0);
  if (first.IsEmpty()) first = FreshId();
  CQZ_ByteStr second = doc_->FileId(1);
  if (second.IsEmpty()) second = first;
  const CPDF_ArrayObj* sourceIds = source_ ? source_->IDArray() : nullptr;
  const bool sameFirst = sourceIds && TextViewAt(sourceIds, 0) == first.AsView();
  if (sameFirst) second = FreshId();
  idArray_ = CPDF_ArrayObj::New();
  if (!idArray_ || !idArray_->Push(CPDF_StringObj::New(first.AsView(), true)) ||
      !idArray_->Push(CPDF_StringObj::New(second.AsView(), true))) {
    idArray_.reset();
    return;
  }
  if (!sameFirst && !rekeyed_ && crypto_ && source_ &&
      TextViewAt(encryptDict_, "Filter") == CQZ_ByteView("Standard")) {
    Rekey();
  }
}

void CPDF_Creator::Rekey() {
  // The password entries and the file key of revisions 2 to 4 depend on the first identifier.
  CPDF_StandardSecurityHandler handler;
  CPDF_NewFileKey key;
  if (!handler.CreatePasswordEntries(encryptDict_, idArray_.get(), source_->Password().AsView(),
                                     std::nullopt, key)) {
    return;
  }
  auto crypto = std::make_unique<CPDF_StandardCryptoHandler>();
  if (!crypto->InitWithKey(key.cipher, key.key.data(), key.keyLength)) return;
  ownedCrypto_ = std::move(crypto);
  crypto_ = ownedCrypto_.get();
  rekeyed_ = true;
}

void CPDF_Creator::RecordConnectedEntries() {
  if (!source_ || !encryptDict_) return;
  if (BoolAtOr(encryptDict_, "EncryptMetadata", 1) == 0 && !doc_->MetadataUnreadable()) return;
  const CPDF_DictObj* identity = DictAt(doc_->Catalog(), "Orbilink");
  if (TextViewAt(identity, "Type") != CQZ_ByteView("Orbilink")) return;
  CPDF_Owned<CPDF_DictObj> entries = CPDF_DictObj::New();
  if (!entries) return;
  for (const char* key : kIdentityKeys) {
    const CQZ_ByteView uri = TextViewAt(DictAt(identity, key), "URI");
    if (uri.IsEmpty()) continue;
    CPDF_Owned<CPDF_DictObj> entry = CPDF_DictObj::New();
    if (entry && entry->PutName("Type", key) && entry->PutText("URI", uri)) {
      entries->Put(key, std::move(entry));
    }
  }
  if (entries->EntryCount() > 0) encryptDict_->Put("Orbilink", std::move(entries));
}
