#include "connected/connected_info.h"

#include "base/xml/xml_element.h"
#include "connected/identity_part.h"
#include "connected/orbilink_namespace.h"
#include "connected/tracking_script.h"
#include "connected/xmp_identity.h"
#include "connected/xmp_packet.h"
#include "pdf/objects/dict_object.h"
#include "pdf/objects/document.h"
#include "pdf/objects/object_source.h"
#include "pdf/objects/object_table.h"

CPDF_ConnectedInfo::CPDF_ConnectedInfo(CPDF_Doc* doc)
    : doc_(doc), namespaceBase_(OrbilinkNamespaceBase()) {}

CPDF_ConnectedInfo::~CPDF_ConnectedInfo() = default;

CPDF_DictObj* CPDF_ConnectedInfo::EncryptionDict() const {
  if (!doc_) return nullptr;
  // A document whose table has no source answers null here, just like an unencrypted one, so
  // callers treat both alike.
  IPDF_ObjectSource* source = doc_->Table().Source();
  return source ? source->EncryptionDict() : nullptr;
}

bool CPDF_ConnectedInfo::IsConnected() const {
  if (CatalogIdentityCheck()) return true;
  const CPDF_XmpIdentityText xmp = ReadXmpIdentity(kIdentityDocument);
  return !xmp.text.IsEmpty() || xmp.unreadable;
}

bool CPDF_ConnectedInfo::IdentityLeft() const {
  if (!doc_) return false;
  if (IsConnected() || DictAt(EncryptionDict(), "Orbilink")) return true;
  CPDF_XmpPacket packet(*doc_);
  if (LoadXmpPacket(packet)) {
    if (HoldsIdentityTrace(*packet.Root(), namespaceBase_)) return true;
  } else if (packet.UnreadableMayHoldIdentity()) {
    return true;
  }
  return HasTrackingScript(*doc_);
}

bool CPDF_ConnectedInfo::LoadXmpPacket(CPDF_XmpPacket& packet) const {
  if (!EncryptionDict()) return packet.LoadFromDocument();
  IPDF_ObjectSource* source = doc_->Table().Source();
  const CPDF_DictObj* root = ToDict(doc_->Table().ObjectAt(source->RootNumber()));
  return packet.LoadFromStream(StreamAt(root, "Metadata"));
}

// `uri` is written only on success; when the answer is false the caller's string keeps its earlier
// value.
bool CPDF_ConnectedInfo::EncryptionDictIdentity(CQZ_ByteStr* uri) const {
  const CPDF_DictObj* docId = DictAt(DictAt(EncryptionDict(), "Orbilink"), "cDocID");
  if (!docId) return false;
  if (uri) *uri = TextAt(docId, "URI");
  return true;
}

CQZ_ByteStr CPDF_ConnectedInfo::CatalogDocumentId() const {
  if (!doc_) return CQZ_ByteStr();
  const CPDF_DictObj* orbilink = DictAt(doc_->Catalog(), "Orbilink");
  if (TextAt(orbilink, "Type") != "Orbilink") return CQZ_ByteStr();
  const CPDF_DictObj* docId = DictAt(orbilink, "cDocID");
  if (TextAt(docId, "Type") != "cDocID") return CQZ_ByteStr();
  return TextAt(docId, "URI");
}

bool CPDF_ConnectedInfo::CatalogIdentityCheck() const {
  if (!doc_) return false;
  if (const CPDF_DictObj* encrypt = EncryptionDict()) {
    // Three outcomes are possible for an encrypted document: `Orbilink` with a `cDocID` dictionary
    // decides yes, `Orbilink` without one falls through to the catalog, and no `Orbilink` decides
    // no.
    if (DictAt(encrypt, "Orbilink")) {
      if (EncryptionDictIdentity()) return true;
    } else {
      // The identity of an encrypted document lives in its encryption dictionary (and XMP):
      // a catalog entry alone does not make it connected.
      return false;
    }
  }
  return !CatalogDocumentId().IsEmpty();
}

CPDF_XmpIdentityText CPDF_ConnectedInfo::ReadXmpIdentity(int part) const {
  const CQZ_ByteView property = IdentityPartName(part);
  if (!doc_ || property.IsEmpty()) return {};
  CPDF_XmpPacket packet(*doc_);
  const bool loaded = LoadXmpPacket(packet);
  if (!loaded) return {false, CQZ_ByteStr(), packet.UnreadableMayHoldIdentity()};
  const CXML_Elem* rdf = packet.RdfContainer();
  if (!rdf) return {};
  for (int i = 0; i < rdf->ChildCount(); ++i) {
    const CXML_Elem* description = rdf->ChildElementAt(i);
    if (!description || !IsRdfDescription(*description) ||
        !IsIdentityDescription(*description, namespaceBase_)) {
      continue;
    }
    for (int j = 0; j < description->ChildCount(); ++j) {
      const CXML_Elem* element = description->ChildElementAt(j);
      // The property is found by local name; its prefix is not looked at.
      if (!element || element->ElementName(false) != property) continue;
      return {true, element->CharacterData().ToUTF8()};
    }
    // A simple property may also be written as an attribute of its Description.
    for (const CXML_Elem::Attribute& attribute : description->Attributes()) {
      if (attribute.prefix.IsEmpty() || attribute.prefix == "xmlns" || attribute.name != property) {
        continue;
      }
      return {true, attribute.value.ToUTF8()};
    }
  }
  return {};
}
