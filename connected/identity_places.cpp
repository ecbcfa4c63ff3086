#include "connected/identity_places.h"

#include "connected/connected_info.h"
#include "connected/identity_part.h"
#include "connected/navigation_group.h"
#include "connected/tracking_script.h"

CPDF_IdentityPlaces FindIdentityPlaces(const CPDF_ConnectedInfo& info) {
  CPDF_IdentityPlaces places;
  CQZ_ByteStr encryptionId;
  places.encryptionDict = info.EncryptionDictIdentity(&encryptionId);
  const CQZ_ByteStr catalogId = info.CatalogDocumentId();
  places.catalog = !catalogId.IsEmpty();
  const CPDF_XmpIdentityText xmpId = info.ReadXmpIdentity(kIdentityDocument);
  places.xmp = !xmpId.text.IsEmpty() || xmpId.unreadable;
  if (CPDF_Doc* doc = info.Document()) {
    places.script = HasTrackingScript(*doc);
    places.navigationPage = FindNavigationGroup(*doc).pageIndex + 1;
  }
  places.connected = info.IsConnected();
  if (!places.connected) return places;
  if (info.CatalogIdentityCheck()) {
    places.docId = places.encryptionDict ? encryptionId : catalogId;
  }
  if (places.docId.IsEmpty()) places.docId = xmpId.text;
  return places;
}
