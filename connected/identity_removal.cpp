#include "connected/identity_removal.h"

#include "base/xml/xml_element.h"
#include "connected/identity_part.h"
#include "connected/xmp_packet.h"
#include "connected/xmp_write.h"
#include "pdf/objects/dict_object.h"
#include "pdf/objects/document.h"
#include "pdf/objects/stream_object.h"

void RemoveIdentityEntries(CPDF_DictObj* dict, int mask) {
  CPDF_DictObj* orbilink = DictAt(dict, "Orbilink");
  if (!orbilink) return;
  if (mask & kIdentityDocument) {
    dict->Remove("Orbilink");
    return;
  }
  for (const int part : {kIdentityVersion, kIdentityReview}) {
    const CQZ_ByteView key = IdentityPartName(part);
    if ((mask & part) && DictAt(orbilink, key)) orbilink->Remove(key);
  }
}

void RemoveXmpIdentity(CPDF_Doc& doc, int mask, CQZ_WideView base) {
  CPDF_StreamObj* stream = StreamAt(doc.Catalog(), "Metadata");
  if (!stream) return;
  XmpPacket packet(doc);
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
  WriteXmpPacket(*packet.Root(), *stream);
}
