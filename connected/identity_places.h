// Where a document carries an Orbilink identity, each place tested on its own, for reporting.
#pragma once

#include "base/byte_string.h"

class CPDF_ConnectedInfo;

struct CPDF_IdentityPlaces {
  // What IsConnected answers.
  bool connected = false;
  bool encryptionDict = false;
  bool catalog = false;
  // A document identifier in the XMP packet, or a packet that cannot be read but may hold one.
  bool xmp = false;
  // A tracking script in the open-action chain.
  bool script = false;
  // The first page (counted from 1) that shows the navigation layer; 0 for none.
  int navigationPage = 0;
  // The document identifier from the place that decided IsConnected; empty when not
  // connected or when that place holds none.
  CQZ_ByteStr docId;
};

CPDF_IdentityPlaces FindIdentityPlaces(const CPDF_ConnectedInfo& info);
