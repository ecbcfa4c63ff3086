#include "connected/identity_removal.h"

#include "base/xml/xml_element.h"
#include "connected/identity_part.h"
#include "connected/xmp_identity.h"
#include "connected/xmp_packet.h"
#include "connected/xmp_write.h"
#include "pdf/objects/dict_object.h"
#include "pdf/objects/document.h"
#include "pdf/objects/pdf_object.h"
#include "pdf/objects/stream_object.h"

namespace {

// The identity's own objects are recognised by their shape, so that an entry naming some
// other object of the document (the catalog, a stream) never deletes it.
bool IsOrbilinkDict(const CPDF_DictObj* dict) {
  // Either sign is enough, so a dictionary with no `Type` is still recognised by its `cDocID`.
  return TextViewAt(dict, "Type") == CQZ_ByteView("Orbilink") || DictAt(dict, "cDocID");
}

// A missing `Type` is accepted but a different one is not: under the key "cVersionID", a
// dictionary of `Type` "cDocID" is refused.
bool IsPartDict(const CPDF_DictObj* dict, CQZ_ByteView key) {
  const CQZ_ByteView type = TextViewAt(dict, "Type");
  return HasKey(dict, "URI") && (type.IsEmpty() || type == key);
}

void CollectPart(const CPDF_DictObj* orbilink, CQZ_ByteView key,
                 std::vector<uint32_t>& ownObjects) {
  const CPDF_Obj* part = FindTarget(orbilink, key);
  const CPDF_DictObj* partDict = ToDict(part);
  if (!IsPartDict(partDict, key)) return;
  if (part->IsIndirect()) ownObjects.push_back(part->ObjNum());
  const CPDF_Obj* uri = FindTarget(partDict, "URI");
  // The `URI` target is noted only if it is a string, so a `URI` that refers to a page or a stream
  // does not put that object on the list.
  if (uri && uri->IsIndirect() && KindOf(uri) == kPdfString) ownObjects.push_back(uri->ObjNum());
}

}  // namespace

void RemoveIdentityEntries(CPDF_DictObj* dict, int mask, std::vector<uint32_t>& ownObjects) {
  CPDF_DictObj* orbilink = DictAt(dict, "Orbilink");
  if (!orbilink) return;
  if (mask & kIdentityDocument) {
    if (IsOrbilinkDict(orbilink)) {
      // The parts are reached through the `Orbilink` dictionary, so they are collected before its
      // entry is removed.
      for (const int part : {kIdentityDocument, kIdentityVersion, kIdentityReview}) {
        CollectPart(orbilink, IdentityPartName(part), ownObjects);
      }
      const CPDF_Obj* stored = FindTarget(dict, "Orbilink");
      if (stored->IsIndirect()) ownObjects.push_back(stored->ObjNum());
    }
    // The entry goes even when its dictionary was not recognised; in that case no object numbers
    // are noted.
    dict->Remove("Orbilink");
    return;
  }
  for (const int part : {kIdentityVersion, kIdentityReview}) {
    const CQZ_ByteView key = IdentityPartName(part);
    if (!(mask & part) || !DictAt(orbilink, key)) continue;
    // Collecting comes before removing, since the lookup goes through the key that the next step
    // takes away.
    CollectPart(orbilink, key, ownObjects);
    orbilink->Remove(key);
  }
}

void RemoveXmpIdentity(CPDF_Doc& doc, int mask, CQZ_WideView base) {
  CPDF_StreamObj* stream = StreamAt(doc.Catalog(), "Metadata");
  if (!stream) return;
  CPDF_XmpPacket packet(doc);
  if (!packet.LoadFromDocument() || !packet.Root() || !packet.RdfContainer()) return;
  CXML_Elem* rdf = packet.RdfContainer();
  for (int i = 0; i < rdf->ChildCount(); ++i) {
    CXML_Elem* description = rdf->ChildElementAt(i);
    if (!description || !IsRdfDescription(*description) ||
        !IsIdentityDescription(*description, base)) {
      continue;
    }
    if (mask & kIdentityDocument) {
      rdf->RemoveChildAt(i);
      break;
    }
    // From the last child back, so that the positions still to visit stay put.
    for (int j = description->ChildCount() - 1; j >= 0; --j) {
      const CXML_Elem* property = description->ChildElementAt(j);
      if (!property) continue;
      const CQZ_ByteStr name = property->ElementName(false);
      if (((mask & kIdentityVersion) && name == IdentityPartName(kIdentityVersion)) ||
          ((mask & kIdentityReview) && name == IdentityPartName(kIdentityReview))) {
        description->RemoveChildAt(j);
      }
    }
    break;
  }
  WriteXmpPacket(*packet.Root(), packet.Encoding(), *stream);
}
