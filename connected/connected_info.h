// The component that knows a document's Orbilink identity and decides whether the document
// is an Orbilink document. Read-only here; each call reads the document afresh.
#pragma once

#include "base/byte_string.h"
#include "base/mem_mgr.h"
#include "base/wide_string.h"

class CPDF_DictObj;
class CPDF_Doc;

// An identity part read from the XMP packet.
struct XmpIdentityText {
  bool found = false;
  CQZ_ByteStr text;  // UTF-8
};

class CPDF_ConnectedInfo : public CQZ_Object {
 public:
  // `doc` may be null: every answer is then "no identity". It must outlive the object.
  explicit CPDF_ConnectedInfo(CPDF_Doc* doc);
  virtual ~CPDF_ConnectedInfo();
  CPDF_ConnectedInfo(const CPDF_ConnectedInfo&) = delete;
  CPDF_ConnectedInfo& operator=(const CPDF_ConnectedInfo&) = delete;

  // Whether the document carries a document identifier: in the encryption dictionary, else
  // (for an unencrypted document, or one whose encryption dictionary has no `Orbilink`) in
  // the catalog, else in the XMP packet.
  bool IsConnected() const;
  // The first two places as IsConnected reads them. An encrypted document whose encryption
  // dictionary has no `Orbilink` is decided without its catalog.
  bool CatalogIdentityCheck() const;
  // Part `part` (1, 2 or 4) from the first identity Description that holds it.
  XmpIdentityText ReadXmpIdentity(int part) const;

  // Each place on its own. The encryption dictionary's `Orbilink` dictionary counts when it
  // holds a `cDocID` dictionary, whatever its `URI`; answers that `URI`'s text (may be
  // empty) through `uri`.
  bool EncryptionDictIdentity(CQZ_ByteStr* uri = nullptr) const;
  // The catalog's `Orbilink` dictionary with `Type` Orbilink and a `cDocID` dictionary with
  // `Type` cDocID: its non-empty `URI`, else empty.
  CQZ_ByteStr CatalogDocumentId() const;

 private:
  CPDF_DictObj* EncryptionDict() const;

  CPDF_Doc* const doc_;
  const CQZ_WideStr namespaceBase_;
};
