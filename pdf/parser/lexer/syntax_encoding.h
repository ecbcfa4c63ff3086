// Name bytes from their written form. (The written forms themselves are made where objects
// and content are written.)
#pragma once

#include "base/byte_string.h"

// The bytes of a name word without its "/": each "#xy" becomes the byte with hex digits x, y
// (a digit that is not hex counts as 0); a "#" among the last two bytes stays as it is.
CQZ_ByteStr DecodeName(CQZ_ByteView word);
