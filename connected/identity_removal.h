// Removing the identity entries from a dictionary (the catalog, the encryption dictionary)
// and the identity Description from the XMP packet. Masks are IdentityPart bits; 1 stands
// for the whole identity.
#pragma once

#include "base/wide_view.h"
#include "connected/orbilink_namespace.h"

class CPDF_DictObj;
class CPDF_Doc;

// With bit 1 the `Orbilink` entry goes; otherwise its `cVersionID` (bit 2) and `cReviewID`
// (bit 4) dictionaries go. `cDocID` never goes on its own.
void RemoveIdentityEntries(CPDF_DictObj* dict, int mask);

// In the first identity Description of the catalog's packet: with bit 1 the Description goes
// (with every property it holds); otherwise its cVersionID (bit 2) and cReviewID (bit 4)
// elements go, whatever their prefix. Later identity Descriptions stay. The packet is
// written back even when it holds no identity Description; an unreadable packet is left as
// it is.
void RemoveXmpIdentity(CPDF_Doc& doc, int mask, CQZ_WideView base = OrbilinkNamespaceBase());
