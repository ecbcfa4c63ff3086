// The written forms of strings and names: one set of escapes for objects and page content.
#pragma once

#include "base/byte_string.h"
#include "base/byte_view.h"
#include "base/grow_buf.h"

// "<" + two upper-case hexadecimal digits per byte + ">". False when memory runs out.
bool PDF_AppendHexString(CQZ_ByteView bytes, CQZ_GrowBuf& out);
// "(" + the bytes with "(", ")" and "\" escaped by a backslash, line feed as "\n" and carriage
// return as "\r" + ")"; no other byte is escaped.
bool PDF_AppendLiteralString(CQZ_ByteView bytes, CQZ_GrowBuf& out);
// The name bytes as written after "/": "#", delimiters and every byte outside "!" to "~"
// (white space and control bytes included) as "#" and two upper-case hexadecimal digits.
bool PDF_AppendNameBytes(CQZ_ByteView bytes, CQZ_GrowBuf& out);
// "/" + the name bytes as above.
bool PDF_AppendName(CQZ_ByteView bytes, CQZ_GrowBuf& out);

// The same forms as strings, for callers that keep them; empty when memory runs out.
// A name comes without its "/".
CQZ_ByteStr EncodeName(CQZ_ByteView name);
CQZ_ByteStr EncodeString(CQZ_ByteView bytes, bool hex);
