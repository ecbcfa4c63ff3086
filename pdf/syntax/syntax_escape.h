// The written forms of strings and names.
#pragma once

#include "base/byte_view.h"
#include "base/grow_buf.h"

// "<" + two upper-case hexadecimal digits per byte + ">". False when memory runs out.
bool PDF_AppendHexString(CQZ_ByteView bytes, CQZ_GrowBuf& out);
// "(" + the bytes with "(", ")" and "\" escaped by a backslash, line feed as "\n" and carriage
// return as "\r" + ")".
bool PDF_AppendLiteralString(CQZ_ByteView bytes, CQZ_GrowBuf& out);
// "/" + the name bytes; "#", delimiters and every byte outside "!" to "~" (white space and
// control bytes included) as "#" and two upper-case hexadecimal digits.
bool PDF_AppendName(CQZ_ByteView bytes, CQZ_GrowBuf& out);
