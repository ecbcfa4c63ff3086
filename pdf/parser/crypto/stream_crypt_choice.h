// Which cipher a stream's data are stored under in an encrypted document: the default stream
// filter, or a crypt filter of its own that keeps the default handler away from its data
// (neither the reader decrypts them with it nor the writer encrypts them).
#pragma once

#include "base/byte_string.h"

class CPDF_DictObj;

// The name of the crypt filter that leaves data unchanged.
inline constexpr char kIdentityFilter[] = "Identity";

struct CPDF_StreamCrypt {
  enum Kind {
    kDefault,    // the document's default stream filter
    kClear,      // the Identity filter: stored in the clear
    kOwnFilter,  // another named filter (`filter`)
  };
  Kind kind = kDefault;
  CQZ_ByteStr filter;
};

// A `Crypt` entry in the stream's `Filter` names the filter (its `DecodeParms` `Name`, missing:
// Identity); an embedded file of a document whose `EFF` differs from `StmF` uses `EFF`.
CPDF_StreamCrypt PDF_StreamCryptOf(const CPDF_DictObj* streamDict,
                                   const CPDF_DictObj* encryptDict);
