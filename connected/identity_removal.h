// Removing the identity entries from a dictionary (the catalog, the encryption dictionary)
// and the identity Description from the XMP packet. Masks are CPDF_IdentityPart bits; 1 stands
// for the whole identity.
#pragma once

#include <cstdint>
#include <vector>

#include "base/wide_view.h"
#include "connected/orbilink_namespace.h"

class CPDF_DictObj;
class CPDF_Doc;

// With bit 1 the `Orbilink` entry goes; otherwise its `cVersionID` (bit 2) and `cReviewID`
// (bit 4) dictionaries go. `cDocID` never goes on its own. The numbers of indirect objects
// that held nothing but removed entries (an `Orbilink` or part dictionary, a `URI` string)
// are added to `ownObjects`: unreferenced, they would still be written with the file,
// identifiers and all. The caller deletes them once every place is done, since two places
// may share them.
void RemoveIdentityEntries(CPDF_DictObj* dict, int mask, std::vector<uint32_t>& ownObjects);

// In the first identity Description of the catalog's packet: with bit 1 the Description goes
// (with every property it holds); otherwise its cVersionID (bit 2) and cReviewID (bit 4)
// elements go, whatever their prefix. Later identity Descriptions stay. The packet is
// written back even when it holds no identity Description; an unreadable packet is left as
// it is.
void RemoveXmpIdentity(CPDF_Doc& doc, int mask, CQZ_WideView base = OrbilinkNamespaceBase());
