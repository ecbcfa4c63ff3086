// The security setup of the open sequence: finds the encryption dictionary, creates and
// authenticates the security handler and installs its crypto handler in the lexer.
#include "pdf/objects/array_object.h"
#include "pdf/objects/dict_object.h"
#include "pdf/objects/scalar_objects.h"
#include "pdf/parser/crypto/crypto_handler.h"
#include "pdf/parser/parser.h"
#include "pdf/parser/security/pubkey_security_handler.h"
#include "pdf/parser/security/standard_security_handler.h"

// security_ may alias the supplied handler, so it is cleared before that handler can be deleted.
// Passing the same handler again deletes nothing and only updates the ownership flag; a null
// handler is never marked as owned.
void CPDF_Parser::SetSecurityHandler(CPDF_SecurityHandler* handler, bool owned) {
  if (security_ == suppliedSecurity_) security_ = nullptr;
  if (ownsSuppliedSecurity_ && suppliedSecurity_ != handler) delete suppliedSecurity_;
  suppliedSecurity_ = handler;
  ownsSuppliedSecurity_ = handler && owned;
}

// The lexer is detached first, since it was given plain pointers to the crypto handler and the
// dictionary. A supplied handler survives this call, so the next SetupSecurity can use it again.
void CPDF_Parser::ReleaseSecurity() {
  syntax_.SetCryptoHandler(nullptr);
  syntax_.SetEncryptDict(nullptr);
  syntax_.SetNoDecryptObjNum(0);
  crypto_.reset();
  createdSecurity_.reset();
  security_ = nullptr;
  encryptDict_ = nullptr;
}

bool CPDF_Parser::CatalogHasMetadata() {
  // Read on the side: the catalog must not be held before its strings can be decrypted.
  const CPDF_Owned<CPDF_Obj> catalog(ParseObject(nullptr, RootNumber(), nullptr));
  return HasKey(AsDict(catalog.get()), "Metadata");
}

void CPDF_Parser::CollectRecipients(CPDF_DictObj* encryptDict) {
  recipients_.clear();
  const CPDF_DictObj* source = encryptDict;
  // Above V 3 the recipients belong to a named crypt filter, below that to the encryption
  // dictionary itself.
  if (IntAt(encryptDict, "V") > 3) {
    const CQZ_ByteStr strF = TextAt(encryptDict, "StrF");
    const CQZ_ByteStr stmF = TextAt(encryptDict, "StmF");
    const CQZ_ByteStr eff = TextAt(encryptDict, "EFF");
    // One recipient list has to serve both strings and streams, so differing filters leave the
    // list empty.
    if (strF != stmF) return;
    CQZ_ByteStr name;
    if (eff.IsEmpty() || eff == stmF) {
      name = stmF;
    } else if (stmF == "Identity") {
      name = eff;
    } else {
      return;
    }
    source = DictAt(DictAt(encryptDict, "CF"), name);
    if (!source) return;
  }
  const CPDF_Obj* recipients = FindTarget(source, "Recipients");
  if (const CPDF_StringObj* one = AsString(recipients)) {
    recipients_.push_back(one->Bytes());
    return;
  }
  const CPDF_ArrayObj* list = AsArray(recipients);
  for (int i = 0; i < Count(list); ++i) {
    if (const CPDF_StringObj* entry = AsString(TargetAt(list, i))) {
      recipients_.push_back(entry->Bytes());
    }
  }
}

int CPDF_Parser::SetupSecurity() {
  ReleaseSecurity();
  if (!trailer_) return kFormatError;
  CPDF_Obj* encrypt = Find(trailer_.get(), "Encrypt");
  if (AsDict(encrypt)) {
    encryptDict_ = AsDict(encrypt);
  } else if (AsRef(encrypt)) {
    encryptDict_ = ToDict(Follow(encrypt));
  }

  // A supplied handler takes precedence over the `Filter` name and is set up even when the file
  // has no encryption dictionary.
  if (suppliedSecurity_) {
    if (!suppliedSecurity_->Setup(this, encryptDict_) ||
        !suppliedSecurity_->AuthorizeFilter(CQZ_ByteView())) {
      return kHandlerError;
    }
    security_ = suppliedSecurity_;
  } else {
    // Without a supplied handler, a file that has no `Encrypt` dictionary opens as plain and
    // security_ stays null.
    if (!encryptDict_) return kSuccess;
    const CQZ_ByteStr filter = TextAt(encryptDict_, "Filter");
    // The error code is chosen along with the handler. A failure in Setup is therefore reported
    // the same way as a refused authorisation, for example as kPasswordError for "Standard".
    int failure = kHandlerError;
    if (filter == "Standard") {
      createdSecurity_.reset(new CPDF_StandardSecurityHandler());
      failure = kPasswordError;
    } else if (filter == "Adobe.PubSec") {
      // The recipients must be collected before Setup, which receives this parser.
      CollectRecipients(encryptDict_);
      createdSecurity_.reset(new CPDF_PubKeySecurityHandler());
      failure = kCertError;
    }
    // No other handler is registered.
    if (!createdSecurity_) return failure;
    if (!createdSecurity_->Setup(this, encryptDict_) ||
        !createdSecurity_->AuthorizeFilter(CQZ_ByteView())) {
      createdSecurity_.reset();
      return failure;
    }
    security_ = createdSecurity_.get();
  }

  // The lexer gets the crypto handler only after Init has succeeded, so it never points to one
  // that is about to be destroyed.
  crypto_ = security_->NewCryptoHandler();
  if (!crypto_ || !crypto_->Init(encryptDict_, security_)) {
    crypto_.reset();
    return kHandlerError;
  }
  syntax_.SetCryptoHandler(crypto_.get());
  syntax_.SetEncryptDict(encryptDict_);
  // Object streams read before the key was known hold undecrypted data.
  objectStreams_.Clear(Table());
  return kSuccess;
}
