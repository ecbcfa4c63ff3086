// The operations of CPDF_ConnectedInfo that change the document's identity.
#include <cstdint>
#include <ctime>
#include <vector>

#include "connected/connected_info.h"
#include "connected/identity_part.h"
#include "connected/identity_removal.h"
#include "connected/tracking_script_removal.h"
#include "connected/xmp_write.h"
#include "pdf/objects/dict_object.h"
#include "pdf/objects/document.h"
#include "pdf/objects/object_table.h"

void CPDF_ConnectedInfo::RemoveIdentity(int mask) {
  if (!doc_) return;
  // Bit 1 brings in the other two, so a mask of 1 becomes 7 and the steps below see the whole
  // identity selected.
  if (mask & kIdentityDocument) mask |= kIdentityVersion | kIdentityReview;
  std::vector<uint32_t> ownObjects;
  RemoveIdentityEntries(doc_->Catalog(), mask, ownObjects);
  CPDF_DictObj* encrypt = EncryptionDict();
  if (encrypt) RemoveIdentityEntries(encrypt, mask, ownObjects);
  RemoveXmpIdentity(*doc_, mask, namespaceBase_);
  if (mask & kIdentityDocument) RemoveTrackingScript(*doc_);
  const CPDF_DictObj* catalog = doc_->Catalog();
  // Deletion waits until the entries, the packet and the script have been dealt with, because
  // those steps still read the document's objects. A number can stand in the list twice when the
  // catalog and the encryption dictionary share an object.
  for (const uint32_t number : ownObjects) {
    // Whatever a hostile file names, the catalog and the encryption dictionary stay.
    if ((catalog && number == catalog->ObjNum()) || (encrypt && number == encrypt->ObjNum())) {
      continue;
    }
    doc_->Table().DeleteObject(number);
  }
}

void CPDF_ConnectedInfo::WriteIdentity() {
  if (!doc_) return;
  CPDF_DictObj* catalog = doc_->Catalog();
  if (!catalog) return;
  // An `Orbilink` dictionary that is already there is left as it stands, whatever it holds. If a
  // new one cannot be built, the method returns before the XMP packet is touched.
  if (!DictAt(catalog, "Orbilink")) {
    CPDF_Owned<CPDF_DictObj> orbilink = CPDF_DictObj::New();
    if (!orbilink || !orbilink->PutName("Type", "Orbilink")) return;
    catalog->Put("Orbilink", std::move(orbilink));
  }
  WriteXmpIdentity(*doc_, std::time(nullptr));
}
