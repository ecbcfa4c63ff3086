// The parts of an Orbilink identity; the codes are also bits of a mask.
#pragma once

#include "base/byte_view.h"

enum CPDF_IdentityPart : int {
  kIdentityDocument = 1,
  kIdentityVersion = 2,
  kIdentityReview = 4,
};

// The property and key name of `part` ("cDocID", "cVersionID", "cReviewID"); empty for any
// other code.
inline CQZ_ByteView IdentityPartName(int part) {
  switch (part) {
    case kIdentityDocument:
      return "cDocID";
    case kIdentityVersion:
      return "cVersionID";
    case kIdentityReview:
      return "cReviewID";
    default:
      return {};
  }
}
