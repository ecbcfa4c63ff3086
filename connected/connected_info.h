// The component that knows a document's Orbilink identity: it decides whether the document
// is an Orbilink document and removes the identity from it. Each call reads the document
// afresh; changes are made in memory and reach a file only through the writer.
#pragma once

#include "base/byte_string.h"
#include "base/mem_mgr.h"
#include "base/wide_string.h"

class CPDF_DictObj;
class CPDF_Doc;
class CPDF_XmpPacket;

// An identity part read from the XMP packet.
struct CPDF_XmpIdentityText {
  bool found = false;
  CQZ_ByteStr text;  // UTF-8
  // The packet could not be read but may hold an identity
  // (CPDF_XmpPacket::UnreadableMayHoldIdentity).
  bool unreadable = false;
};

class CPDF_ConnectedInfo : public CQZ_Object {
 public:
  // `doc` may be null: every answer is then "no identity". It must outlive the object.
  explicit CPDF_ConnectedInfo(CPDF_Doc* doc);
  virtual ~CPDF_ConnectedInfo();
  CPDF_ConnectedInfo(const CPDF_ConnectedInfo&) = delete;
  CPDF_ConnectedInfo& operator=(const CPDF_ConnectedInfo&) = delete;

  // Writes the identity this object holds back into the document. It holds none, so no
  // identifier and no tracking script are written: the catalog keeps (or gains) a bare
  // `Orbilink` dictionary and the XMP packet is written back (created when there is none).
  virtual void WriteIdentity();
  // Removes the identity parts of `mask` (CPDF_IdentityPart bits; 1 stands for the whole identity
  // and also removes the tracking script) from the catalog, the encryption dictionary and the
  // XMP packet.
  virtual void RemoveIdentity(int mask);

  CPDF_Doc* Document() const { return doc_; }

  // Whether the document carries a document identifier: in the encryption dictionary, else
  // (for an unencrypted document, or one whose encryption dictionary has no `Orbilink`) in
  // the catalog, else in the XMP packet. A packet that cannot be read but may hold an
  // identity counts as one: nothing must pass for free of an identity that may carry one.
  bool IsConnected() const;
  // The check before a stripped document is written: IsConnected, or anything of the identity
  // left in any place (an `Orbilink` entry in the encryption dictionary, an element or
  // attribute of the identity namespace anywhere in the XMP packet, a tracking script anywhere
  // in the open-action chain).
  bool IdentityLeft() const;
  // The first two places as IsConnected reads them. An encrypted document whose encryption
  // dictionary has no `Orbilink` is decided without its catalog.
  bool CatalogIdentityCheck() const;
  // Part `part` (1, 2 or 4) from the first identity Description that holds it: the character
  // data of its first child element with that local name, else the value of its first
  // prefixed attribute so named (the short form of a simple property).
  CPDF_XmpIdentityText ReadXmpIdentity(int part) const;

  // Each place on its own. The encryption dictionary's `Orbilink` dictionary counts when it
  // holds a `cDocID` dictionary, whatever its `URI`; answers that `URI`'s text (may be
  // empty) through `uri`.
  bool EncryptionDictIdentity(CQZ_ByteStr* uri = nullptr) const;
  // The catalog's `Orbilink` dictionary with `Type` Orbilink and a `cDocID` dictionary with
  // `Type` cDocID: its non-empty `URI`, else empty.
  CQZ_ByteStr CatalogDocumentId() const;

 private:
  CPDF_DictObj* EncryptionDict() const;
  // The packet as the identity tests read it: for an encrypted document, the `Metadata` of
  // the object the trailer's `Root` names. False when it cannot be loaded.
  bool LoadXmpPacket(CPDF_XmpPacket& packet) const;

  CPDF_Doc* const doc_;
  const CQZ_WideStr namespaceBase_;
};
