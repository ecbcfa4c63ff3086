// Conversions between name and string bytes and their PDF syntax forms.
#pragma once

#include "base/byte_string.h"

// Name bytes as written after "/": bytes >= 0x80, white space, delimiters and "#" become "#"
// and two upper-case hex digits. The leading "/" is the caller's.
CQZ_ByteStr EncodeName(CQZ_ByteView name);

// A string in PDF syntax: "<" hex digits ">" when `hex` is set, otherwise "(" ... ")" with LF,
// CR, "(", ")" and "\" escaped.
CQZ_ByteStr EncodeString(CQZ_ByteView bytes, bool hex);

// The bytes of a name word without its "/": each "#xy" becomes the byte with hex digits x, y
// (a digit that is not hex counts as 0); a "#" among the last two bytes stays as it is.
CQZ_ByteStr DecodeName(CQZ_ByteView word);
