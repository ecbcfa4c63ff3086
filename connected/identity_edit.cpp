// The operations of CPDF_ConnectedInfo that change the document's identity.
#include <ctime>

#include "connected/connected_info.h"
#include "connected/identity_part.h"
#include "connected/identity_removal.h"
#include "connected/tracking_script_removal.h"
#include "connected/xmp_write.h"
#include "pdf/objects/dict_object.h"
#include "pdf/objects/document.h"

void CPDF_ConnectedInfo::RemoveIdentity(int mask) {
  if (!doc_) return;
  if (mask & kIdentityDocument) mask |= kIdentityVersion | kIdentityReview;
  RemoveIdentityEntries(doc_->Catalog(), mask);
  if (CPDF_DictObj* encrypt = EncryptionDict()) RemoveIdentityEntries(encrypt, mask);
  RemoveXmpIdentity(*doc_, mask, namespaceBase_);
  if (mask & kIdentityDocument) RemoveTrackingScript(*doc_);
}

void CPDF_ConnectedInfo::WriteIdentity() {
  if (!doc_) return;
  CPDF_DictObj* catalog = doc_->Catalog();
  if (!catalog) return;
  if (!DictAt(catalog, "Orbilink")) {
    CPDF_Owned<CPDF_DictObj> orbilink = CPDF_DictObj::New();
    if (!orbilink || !orbilink->PutName("Type", "Orbilink")) return;
    catalog->Put("Orbilink", std::move(orbilink));
  }
  WriteXmpIdentity(*doc_, std::time(nullptr));
}
