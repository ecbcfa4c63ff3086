#include "pdf/syntax/syntax_escape.h"

#include "pdf/parser/lexer/char_class.h"

namespace {

constexpr char kUpperHex[] = "0123456789ABCDEF";

}  // namespace

bool PDF_AppendHexString(CQZ_ByteView bytes, CQZ_GrowBuf& out) {
  const int length = bytes.GetLength();
  if (!out.Reserve(static_cast<size_t>(length) * 2 + 2)) return false;
  out.AppendByte('<');
  for (int i = 0; i < length; ++i) {
    const uint8_t b = bytes.UData()[i];
    const char digits[2] = {kUpperHex[b >> 4], kUpperHex[b & 15]};
    out.AppendBytes(digits, 2);
  }
  return out.AppendByte('>');
}

bool PDF_AppendLiteralString(CQZ_ByteView bytes, CQZ_GrowBuf& out) {
  const int length = bytes.GetLength();
  if (!out.Reserve(static_cast<size_t>(length) + 2)) return false;
  bool ok = out.AppendByte('(');
  for (int i = 0; ok && i < length; ++i) {
    const uint8_t b = bytes.UData()[i];
    switch (b) {
      case '(':
      case ')':
      case '\\':
        ok = out.AppendByte('\\') && out.AppendByte(b);
        break;
      case '\n':
        ok = out.Append("\\n");
        break;
      case '\r':
        ok = out.Append("\\r");
        break;
      default:
        ok = out.AppendByte(b);
        break;
    }
  }
  return ok && out.AppendByte(')');
}

bool PDF_AppendName(CQZ_ByteView bytes, CQZ_GrowBuf& out) {
  const int length = bytes.GetLength();
  if (!out.Reserve(static_cast<size_t>(length) + 1)) return false;
  bool ok = out.AppendByte('/');
  for (int i = 0; ok && i < length; ++i) {
    const uint8_t b = bytes.UData()[i];
    if (b < 0x21 || b >= 0x7F || b == '#' || PDF_IsDelimiter(b)) {
      const char escaped[3] = {'#', kUpperHex[b >> 4], kUpperHex[b & 15]};
      ok = out.AppendBytes(escaped, 3);
    } else {
      ok = out.AppendByte(b);
    }
  }
  return ok;
}
